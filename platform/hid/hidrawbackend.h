#pragma once

#include "hidbackend.h"

namespace hid {

// The machine's hidraw nodes: /sys/class/hidraw/hidrawN in numeric order, each with its
// report descriptor from sysfs (world-readable: discovery needs no permission), opened as
// /dev/hidrawN only when chosen. The roots can be moved for tests.
class HidrawBackend : public HidBackend
{
public:
    explicit HidrawBackend(const QString &sysfsRoot = QStringLiteral("/sys/class/hidraw"),
                           const QString &devRoot = QStringLiteral("/dev"));

    bool interfaces(QVector<HidInterfaceInfo> *out) override;
    std::unique_ptr<HidDevice> open(const QString &path) override;

private:
    QString m_sysfsRoot;
    QString m_devRoot;
};

} // namespace hid
