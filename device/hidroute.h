#pragma once

// The viewer's probe of the HID side channel while it lists cameras: opens the channel,
// sets the I2C mode and reads the camera module's version registers (0xFE, 0xFF, 0x11,
// 0xF0, 0xF1, 0xF2 at 0xBA, one byte each, values unused).
class HidRoute
{
public:
    // True when the channel opened and the last version read (0xF2) succeeded.
    static bool probe();
};
