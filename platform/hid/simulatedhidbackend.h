#pragma once

#include "hidbackend.h"

namespace hid {

// The HID interface of the simulated document camera when TOLVANE_SIMULATED_DEVICES names
// it ("doccam", or a replay of it): the bridge chip's two vendor feature reports.
class SimulatedHidBackend : public HidBackend
{
public:
    static const QString DocCamPath;

    bool interfaces(QVector<HidInterfaceInfo> *out) override;
    std::unique_ptr<HidDevice> open(const QString &path) override;
};

} // namespace hid
