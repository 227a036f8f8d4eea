#pragma once

#include "registercommand.h"

#include <QByteArray>

// The bytes of the bridge's extension-unit controls. Control 1 announces each transfer
// by a length and is set back to 1 after it; 2 reads a chip register, 3 writes one,
// 4 reads over I2C, 5 writes over I2C.
class XuControls
{
public:
    enum Selector : quint8 { Announce = 1, RegisterRead = 2, RegisterWrite = 3, I2cRead = 4, I2cWrite = 5 };
    static constexpr quint8 Idle = 1;

    static QByteArray announce(quint8 value) { return QByteArray(1, char(value)); }
    static quint8 registerReadAnnounce() { return 2; }
    static QByteArray registerRead(const RegisterCommand &cmd);
    static quint8 registerWriteAnnounce(const RegisterCommand &cmd) { return quint8(cmd.length + 2); }
    static QByteArray registerWrite(const RegisterCommand &cmd);
    static quint8 i2cWriteAnnounce(const QByteArray &bytes) { return quint8(bytes.size() + 3); }
    static QByteArray i2cWrite(quint8 address, const QByteArray &bytes, quint8 flag);
    static quint8 i2cReadAnnounce() { return 3; }
    static QByteArray i2cRead(quint8 address, int count);
};
