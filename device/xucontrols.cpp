/*
 * Builds unpadded control contents; XuTransport pads them to the control's size.
 */
#include "xucontrols.h"

QByteArray XuControls::registerRead(const RegisterCommand &cmd)
{
    QByteArray b;
    b.append(char(cmd.reg)).append(char(cmd.length));
    return b;
}

QByteArray XuControls::registerWrite(const RegisterCommand &cmd)
{
    // A write is the read request plus the value: register 0x10, length 2, value 0x1234 gives 10
    // 02 34 12, four bytes, as registerWriteAnnounce says.
    QByteArray b = registerRead(cmd);
    b.append(reinterpret_cast<const char *>(cmd.value), qMin<int>(cmd.length, 4));
    return b;
}

QByteArray XuControls::i2cWrite(quint8 address, const QByteArray &bytes, quint8 flag)
{
    QByteArray b;
    b.append(char(address)).append(char(bytes.size())).append(char(flag)).append(bytes);
    return b;
}

QByteArray XuControls::i2cRead(quint8 address, int count)
{
    QByteArray b;
    b.append(char(address)).append(char(count)).append(char(1));
    return b;
}
