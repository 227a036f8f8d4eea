#pragma once

#include <QtGlobal>

// The camera module on the bridge chip's I2C bus: its address (8-bit form) and the
// version registers read from it (machine version 0xFE, 0xFF; 0x11; program version
// 0xF0 to 0xF2), one byte each.
struct CameraModule
{
    static constexpr quint16 Address = 0xBA;
    static constexpr quint8 VersionRegisters[] = {0xFE, 0xFF, 0x11, 0xF0, 0xF1, 0xF2};
};
