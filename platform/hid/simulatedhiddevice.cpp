/*
 * Plays the chip's side of a two-step exchange. A command report is only stored in m_command; the
 * data report that follows, written or read, is interpreted by the stored code and passed to the
 * SimulatedBridge. The command stays in force until the next one replaces it. Before the first
 * command the code is 0xFF, which matches no case, so data reports are refused.
 */
#include "simulatedhiddevice.h"

#include "simulation/simulatedbridge.h"

namespace hid {

namespace {
enum Command : quint8 { RegisterRead = 0x00, RegisterWrite = 0x01, I2cRead = 0x02, I2cWrite = 0x03 };

quint8 byteAt(const QByteArray &a, int i)
{
    return quint8(a.at(i));
}
} // namespace

bool SimulatedHidDevice::setFeature(const QByteArray &report)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    if (bridge.unplugged() || report.isEmpty())
        return false;
    if (byteAt(report, 0) == CommandReportId && report.size() == CommandReportSize) {
        for (int i = 0; i < 4; ++i)
            m_command[i] = byteAt(report, 1 + i);
        return true;
    }
    if (byteAt(report, 0) == DataReportId && report.size() == DataReportSize)
        return writeData(report);
    return false;
}

bool SimulatedHidDevice::writeData(const QByteArray &report)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    // A write takes its target and count from the data report itself; the command's argument bytes
    // serve only reads.
    const quint8 first = byteAt(report, 1);
    const int count = byteAt(report, 2);
    switch (m_command[0]) {
    case RegisterWrite: {
        if (count < 1 || count > 4)
            return false;
        quint32 value = 0;
        // Lowest byte first: a count of 2 with the bytes 34 12 gives 0x1234.
        for (int i = 0; i < count; ++i)
            value |= quint32(byteAt(report, 3 + i)) << (8 * i);
        return bridge.writeRegister(first, count, value);
    }
    // At most 37 bytes fit: 41 less the report ID and the three bytes before the data.
    case I2cWrite:
        // address, byte count, stop flag, bytes; a failed transfer shows in register 5
        if (count > DataReportSize - 4)
            return false;
        bridge.i2cWrite(first, report.mid(4, count));
        return true;
    default:
        return false;
    }
}

bool SimulatedHidDevice::getFeature(QByteArray *report)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    if (bridge.unplugged() || report->size() != DataReportSize || byteAt(*report, 0) != DataReportId)
        return false;
    // Cleared first so that bytes the read does not fill come back as 0, not as the caller left
    // them; the ID is then put back.
    report->fill(0);
    (*report)[0] = char(DataReportId);
    switch (m_command[0]) {
    case RegisterRead: {
        quint32 value = 0;
        if (!bridge.readRegister(m_command[1], m_command[2], &value))
            return false;
        for (int i = 0; i < 4; ++i)
            (*report)[1 + i] = char(value >> (8 * i));
        return true;
    }
    case I2cRead: {
        QByteArray data;
        if (m_command[2] > DataReportSize - 1)
            return false;
        bridge.i2cRead(m_command[1], m_command[2], &data);
        report->replace(1, data.size(), data);
        return true;
    }
    default:
        return false;
    }
}

} // namespace hid
