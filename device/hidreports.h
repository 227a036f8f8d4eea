#pragma once

#include "i2ctransfer.h"
#include "registercommand.h"

#include <QByteArray>

// The bytes of the bridge's two vendor feature reports, report ID first: 0x87, the
// command report (4 payload bytes), names the access; 0x93, the data report (40 payload
// bytes), carries or returns its bytes. Payload bytes not named are 0.
class HidReports
{
public:
    static constexpr quint8 CommandReportId = 0x87;
    static constexpr quint8 DataReportId = 0x93;
    static constexpr int CommandReportSize = 5;
    static constexpr int DataReportSize = 41;
    static constexpr int DataPayloadSize = DataReportSize - 1;
    // Address, count and flag come before the bytes of an I2C write.
    static constexpr int MaxI2cWriteBytes = DataPayloadSize - 3;

    enum Command : quint8 { RegisterRead = 0x00, RegisterWrite = 0x01, I2cRead = 0x02, I2cWrite = 0x03 };

    static QByteArray command(Command code, quint8 a = 0, quint8 b = 0, quint8 c = 0);
    static QByteArray registerReadCommand(const RegisterCommand &cmd);
    static QByteArray registerWriteData(const RegisterCommand &cmd);
    static QByteArray i2cWriteData(quint8 address, const QByteArray &bytes, quint8 flag);
    static QByteArray i2cReadCommand(quint8 address, int count);
    // An empty data report to be filled by a get-feature.
    static QByteArray dataReport();
};
