#pragma once

#include <QtGlobal>

// The camera module's motor commands over the device channel: one I2C write to the
// module (CameraModule::Address) of the command byte and a 0x00 data byte, after
// configureI2c(2, 1).
// The zoom runs from its start command until the stop command.
class MotorCommand
{
public:
    enum Code : quint8 { ZoomTele = 0x53, ZoomWide = 0x54, ZoomStop = 0x55, AutoFocus = 0x61 };

    // True when the write succeeded (a held channel lock drops the command).
    static bool send(Code code);
};
