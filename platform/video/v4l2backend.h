#pragma once

#include "videobackend.h"

#include <QByteArray>

class SysfsUsbDevice;

namespace video {

class V4l2Io;

// The machine's V4L2 capture nodes: /sys/class/video4linux/videoN in numeric order,
// those whose device caps say video capture and streaming. Discovery reads sysfs and
// queries each node; only the chosen node stays open.
class V4l2Backend : public VideoBackend
{
public:
    // Roots are parameters so a test can lay out a fake sysfs and /dev.
    explicit V4l2Backend(V4l2Io &io, const QString &sysfsRoot = QStringLiteral("/sys/class/video4linux"),
                         const QString &devRoot = QStringLiteral("/dev"));

    QVector<DeviceInfo> devices() override;
    std::unique_ptr<VideoDevice> open(const DeviceInfo &device) override;

private:
    static QString usbIds(const SysfsUsbDevice &usb);

    V4l2Io &m_io;
    QString m_sysfs;
    QString m_dev;
};

} // namespace video
