/*
 * Lists the capture nodes found in sysfs and opens a chosen one. devices() opens each videoN node
 * briefly, asks the driver for its capabilities and joins that answer with the USB data sysfs
 * holds under the same name. A node that cannot be opened or queried is left out without an error,
 * so an empty list does not tell why. open() returns an opened device, or null with the reason in
 * errno.
 */
#include "v4l2backend.h"

#include "sysfs/sysfsnodes.h"
#include "sysfs/sysfsusbdevice.h"
#include "v4l2device.h"
#include "v4l2io.h"

#include <QFile>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace video {

namespace {
QString cString(const __u8 *bytes, size_t size)
{
    // The length ends at the first NUL or at the array's end, so a full field without a terminator
    // is not read past.
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes), int(strnlen(reinterpret_cast<const char *>(bytes), size)));
}
} // namespace

V4l2Backend::V4l2Backend(V4l2Io &io, const QString &sysfsRoot, const QString &devRoot)
    : m_io(io)
    , m_sysfs(sysfsRoot)
    , m_dev(devRoot)
{
}

// "vid_xxxx&pid_yyyy" of the node's USB device, lower-case hex; zeros when the node is
// no USB device.
QString V4l2Backend::usbIds(const SysfsUsbDevice &usb)
{
    // Padded to four digits: 0x1a becomes 001a.
    return QStringLiteral("vid_%1&pid_%2")
        .arg(usb.vendorId, 4, 16, QLatin1Char('0'))
        .arg(usb.productId, 4, 16, QLatin1Char('0'));
}

QVector<DeviceInfo> V4l2Backend::devices()
{
    QStringList names;
    for (int n : SysfsNodes::numbered(m_sysfs, QStringLiteral("video")))
        names << QStringLiteral("video%1").arg(n);

    QVector<DeviceInfo> out;
    for (const QString &name : names) {
        const QByteArray node = QFile::encodeName(m_dev + QLatin1Char('/') + name);
        const int fd = m_io.open(node.constData(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        const bool queried = m_io.ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
        m_io.close(fd);
        if (!queried)
            continue;
        // A UVC camera has a second node for metadata: only capture nodes count.
        const quint32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
            continue;
        const SysfsUsbDevice usb = SysfsUsbDevice::of(m_sysfs + QLatin1Char('/') + name);
        // Two cameras of one model share the ids; the bus info and node keep their paths apart.
        const QString path = QStringLiteral("usb#%1#%2#%3")
                                 .arg(usbIds(usb), cString(cap.bus_info, sizeof cap.bus_info),
                                      QString::fromLocal8Bit(node));
        out << DeviceInfo{cString(cap.card, sizeof cap.card), path, usb.path, QString::fromLocal8Bit(node)};
    }
    return out;
}

std::unique_ptr<VideoDevice> V4l2Backend::open(const DeviceInfo &device)
{
    auto opened = std::make_unique<V4l2Device>(m_io, QFile::encodeName(device.node));
    if (opened->isOpen())
        return opened;
    const int error = opened->lastError();
    opened.reset();
    // Set last, so that destroying the device cannot overwrite it; a null result never comes with
    // errno 0.
    errno = error ? error : ENODEV;
    return nullptr;
}

} // namespace video
