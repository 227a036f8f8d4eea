/*
 * Finds cameras by walking the numbered video nodes in sysfs, parsing each one's USB descriptors
 * and keeping those with a VideoControl interface. Sysfs supplies the identity, while the path
 * handed out lies under the device root, where open() later expects the node.
 */
#include "uvcxubackend.h"

#include "uvcdescriptorparser.h"
#include "uvcextensionunit.h"
#include "sysfs/sysfsnodes.h"
#include "sysfs/sysfsusbdevice.h"

#include <QFile>

#include <algorithm>

namespace uvcxu {

namespace {
// A configuration descriptor's total length is 16 bits.
const qint64 MaxDescriptorsSize = 65536 + 18;

QByteArray readSmallFile(const QString &path, qint64 limit, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    // The limit bounds the memory used; a longer file is cut, not refused.
    return *ok ? f.read(limit) : QByteArray();
}

} // namespace

UvcXuBackend::UvcXuBackend(const QString &sysfsRoot, const QString &devRoot)
    : m_sysfsRoot(sysfsRoot)
    , m_devRoot(devRoot)
{
}

QVector<VideoInputInfo> UvcXuBackend::devices()
{
    QVector<VideoInputInfo> out;
    for (int n : SysfsNodes::numbered(m_sysfsRoot, QStringLiteral("video"))) {
        if (out.size() >= MaxDevices)
            break;
        const QString node = QStringLiteral("%1/video%2").arg(m_sysfsRoot).arg(n);
        bool ok = false;
        // A UVC interface has a capture node (index 0) and a metadata node; only the
        // first serves the extension unit.
        const QByteArray index = readSmallFile(node + QStringLiteral("/index"), 16, &ok).trimmed();
        // A node without a readable index file is kept.
        if (ok && index != "0")
            continue;
        // "device" links to the USB interface's directory, so its parent is the USB device, which
        // holds the descriptors.
        const QByteArray descriptors =
            readSmallFile(node + QStringLiteral("/device/../descriptors"), MaxDescriptorsSize, &ok);
        if (!ok)
            continue; // not a USB camera
        const QByteArray number =
            readSmallFile(node + QStringLiteral("/device/bInterfaceNumber"), 16, &ok).trimmed();
        bool isNumber = false;
        // The file holds hexadecimal, so "0a" is interface 10. If it is missing or unreadable, -1
        // makes the parser take the first VideoControl interface.
        const int interfaceNumber = ok ? number.toInt(&isNumber, 16) : -1;
        const UvcDescriptorParser::Topology t =
            UvcDescriptorParser::parse(descriptors, isNumber ? interfaceNumber : -1);
        if (!t.foundVideoControl)
            continue;
        VideoInputInfo info;
        info.path = QStringLiteral("%1/video%2").arg(m_devRoot).arg(n);
        info.nodeCount = t.entityCount;
        info.extensionUnitId = t.extensionUnitId;
        // Without an extension unit the byte array is empty, which gives a null GUID.
        info.extensionUnitGuid = UvcDescriptorParser::guid(t.extensionUnitGuid);
        const SysfsUsbDevice usb = SysfsUsbDevice::of(node);
        info.vendorId = usb.vendorId;
        info.productId = usb.productId;
        info.usbDevice = usb.path;
        out << info;
    }
    return out;
}

std::unique_ptr<ExtensionUnit> UvcXuBackend::open(const VideoInputInfo &device)
{
    // Cast to quint8, an id of -1 would become unit 255.
    if (device.extensionUnitId < 0)
        return nullptr;
    return UvcExtensionUnit::open(device.path, quint8(device.extensionUnitId));
}

} // namespace uvcxu
