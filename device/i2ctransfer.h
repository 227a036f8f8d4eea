#pragma once

#include <QByteArray>

// One I2C access through the bridge: options, the device address (8-bit form, e.g. 0xBA),
// the register bytes that select where in the device, and the data written or read.
struct I2cTransfer
{
    // Option bits.
    static constexpr quint8 RegisterBytesPresent = 0x01;
    static constexpr quint8 ModeTwo = 0x04;  // set chip register 6's mode bits to 2 first
    static constexpr quint8 Stop = 0x10;     // the stop flag of transfers without data
    static constexpr quint8 ModeOne = 0x20;  // set chip register 6's mode bits to 1 first
    static constexpr int MaxBytes = 64;      // of register bytes, and of data

    quint8 options = 0;
    quint16 address = 0;
    QByteArray registerBytes;
    // Bytes to read (a read); a write sends `data` whole.
    int dataCount = 0;
    QByteArray data;

    // The flag byte of a write: 1 when data follows, else the stop option as 0 or 1.
    quint8 writeFlag() const { return !data.isEmpty() ? 1 : ((options & Stop) ? 1 : 0); }
    quint8 addressLowByte() const { return quint8(address & 0xFF); }
};
