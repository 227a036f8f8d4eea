#pragma once

#include "xubackend.h"

namespace uvcxu {

// The machine's UVC cameras: /sys/class/video4linux/videoN in numeric order (the main
// node of each interface, sysfs "index" 0), their topology read from the raw USB
// descriptors beside the interface (world-readable). A device's node is opened only when
// its unit is asked for. At most 24 devices, as the device table holds. The roots can be
// moved for tests.
class UvcXuBackend : public XuBackend
{
public:
    explicit UvcXuBackend(const QString &sysfsRoot = QStringLiteral("/sys/class/video4linux"),
                          const QString &devRoot = QStringLiteral("/dev"));

    static constexpr int MaxDevices = 24;

    QVector<VideoInputInfo> devices() override;
    std::unique_ptr<ExtensionUnit> open(const VideoInputInfo &device) override;

private:
    QString m_sysfsRoot;
    QString m_devRoot;
};

} // namespace uvcxu
