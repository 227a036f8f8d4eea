/*
 * Builds the feature reports byte by byte and does no I/O. Every report starts zero-filled at its
 * full fixed size, so short payloads need no padding by the caller.
 */
#include "hidreports.h"

QByteArray HidReports::command(Command code, quint8 a, quint8 b, quint8 c)
{
    QByteArray r(CommandReportSize, '\0');
    r[0] = char(CommandReportId);
    r[1] = char(code);
    r[2] = char(a);
    r[3] = char(b);
    r[4] = char(c);
    return r;
}

QByteArray HidReports::registerReadCommand(const RegisterCommand &cmd)
{
    return command(RegisterRead, cmd.reg, cmd.length, 0);
}

QByteArray HidReports::dataReport()
{
    QByteArray r(DataReportSize, '\0');
    r[0] = char(DataReportId);
    return r;
}

QByteArray HidReports::registerWriteData(const RegisterCommand &cmd)
{
    // Writing 0x04 to register 6 with length 1 gives 93 06 01 04, then zeros up to 41 bytes.
    QByteArray r = dataReport();
    r[1] = char(cmd.reg);
    r[2] = char(cmd.length);
    for (int i = 0; i < cmd.length && i < 4; ++i)
        r[3 + i] = char(cmd.value[i]);
    return r;
}

QByteArray HidReports::i2cWriteData(quint8 address, const QByteArray &bytes, quint8 flag)
{
    QByteArray r = dataReport();
    r[1] = char(address);
    r[2] = char(bytes.size());
    r[3] = char(flag);
    // Replaces as many bytes as it inserts, so the report keeps its size. Only 37 bytes fit after
    // the four header bytes.
    r.replace(4, qMin(bytes.size(), MaxI2cWriteBytes), bytes.left(MaxI2cWriteBytes));
    return r;
}

QByteArray HidReports::i2cReadCommand(quint8 address, int count)
{
    // Reading one byte from 0xBA gives 87 02 BA 01 01. The count must fit in one byte.
    return command(I2cRead, address, quint8(count), 1);
}
