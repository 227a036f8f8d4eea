#include "v4l2backend.h"

#include "sysfs/sysfsnodes.h"
#include "v4l2device.h"
#include "v4l2io.h"

#include <QFile>
#include <QFileInfo>

#include <linux/videodev2.h>

#include <algorithm>
#include <fcntl.h>

namespace video {

namespace {
QString readTrimmed(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed().toLower();
}

QString cString(const __u8 *bytes, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes), int(strnlen(reinterpret_cast<const char *>(bytes), size)));
}
} // namespace

V4l2Backend::V4l2Backend(V4l2Io &io, const QString &sysfsRoot, const QString &devRoot)
    : m_io(io)
    , m_sysfs(sysfsRoot)
    , m_dev(devRoot)
{
}

// "vid_xxxx&pid_yyyy" from the USB device above the node's interface; zeros when the
// node is no USB device.
QString V4l2Backend::usbIds(const QString &name) const
{
    const QString iface = QFileInfo(m_sysfs + QLatin1Char('/') + name + QStringLiteral("/device"))
                              .canonicalFilePath();
    QString vid, pid;
    if (!iface.isEmpty()) {
        const QString usb = QFileInfo(iface).path();
        vid = readTrimmed(usb + QStringLiteral("/idVendor"));
        pid = readTrimmed(usb + QStringLiteral("/idProduct"));
    }
    if (vid.isEmpty())
        vid = QStringLiteral("0000");
    if (pid.isEmpty())
        pid = QStringLiteral("0000");
    return QStringLiteral("vid_%1&pid_%2").arg(vid, pid);
}

QVector<V4l2Backend::Node> V4l2Backend::scan()
{
    QStringList names;
    for (int n : SysfsNodes::numbered(m_sysfs, QStringLiteral("video")))
        names << QStringLiteral("video%1").arg(n);

    QVector<Node> out;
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
        const QString path = QStringLiteral("usb#%1#%2#%3")
                                 .arg(usbIds(name), cString(cap.bus_info, sizeof cap.bus_info),
                                      QString::fromLocal8Bit(node));
        out << Node{node, DeviceInfo{cString(cap.card, sizeof cap.card), path}};
    }
    return out;
}

QVector<DeviceInfo> V4l2Backend::devices()
{
    QVector<DeviceInfo> out;
    for (const Node &n : scan())
        out << n.info;
    return out;
}

std::unique_ptr<VideoDevice> V4l2Backend::open(int index)
{
    const QVector<Node> nodes = scan();
    if (index < 0 || index >= nodes.size())
        return nullptr;
    auto device = std::make_unique<V4l2Device>(m_io, nodes[index].devNode);
    if (!device->isOpen())
        return nullptr;
    return device;
}

} // namespace video
