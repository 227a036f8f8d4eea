#pragma once

#include "hiddevice.h"

namespace hid {

// The simulated bridge chip behind its two vendor feature reports: 0x87 (command, 4
// payload bytes) names what the next 0x93 (data, 40 payload bytes) carries or returns.
// Reports of the wrong ID or size are refused, as the real device's would be.
class SimulatedHidDevice : public HidDevice
{
public:
    static constexpr quint8 CommandReportId = 0x87;
    static constexpr quint8 DataReportId = 0x93;
    static constexpr int CommandReportSize = 5;
    static constexpr int DataReportSize = 41;

    bool setFeature(const QByteArray &report) override;
    bool getFeature(QByteArray *report) override;

private:
    bool writeData(const QByteArray &report);
    // The command of the last 0x87 report: code and three argument bytes.
    quint8 m_command[4] = {0xFF, 0, 0, 0};
};

} // namespace hid
