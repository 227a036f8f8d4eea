/*
 * Lists the hidraw nodes from sysfs alone and leaves the device node closed until open(). For each
 * node it reads the descriptor, then the ids, then looks up the USB device. A descriptor file that
 * cannot be read fails the whole listing, while missing ids just stay 0.
 */
#include "hidrawbackend.h"

#include "hiddescriptorparser.h"
#include "hidrawdevice.h"
#include "sysfs/sysfsnodes.h"
#include "sysfs/sysfsusbdevice.h"

#include <QFile>

#include <algorithm>

namespace hid {

namespace {
// A report descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
const qint64 MaxDescriptorSize = 4096;

// "HID_ID=0003:0000EB1A:00002581": bus, vendor, product in hex. The HID layer's own
// record, so it holds for a device on any bus.
void readHidId(const QString &uevent, HidInterfaceInfo *info)
{
    QFile f(uevent);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("HID_ID="))
            continue;
        const QList<QByteArray> fields = line.mid(7).split(':');
        bool vendorOk = false, productOk = false;
        // value() gives an empty array for a missing field, and converting that fails, so a short
        // line is ignored.
        const uint vendor = fields.value(1).toUInt(&vendorOk, 16);
        const uint product = fields.value(2).toUInt(&productOk, 16);
        // The record has eight hex digits per id but 16 bits are kept: 0000EB1A fits, 00010000 is
        // refused rather than cut to 0. Both ids are set together or not at all.
        if (fields.size() == 3 && vendorOk && productOk && vendor <= 0xFFFF && product <= 0xFFFF) {
            info->vendorId = quint16(vendor);
            info->productId = quint16(product);
        }
    }
}
} // namespace

HidrawBackend::HidrawBackend(const QString &sysfsRoot, const QString &devRoot)
    : m_sysfsRoot(sysfsRoot)
    , m_devRoot(devRoot)
{
}

bool HidrawBackend::interfaces(QVector<HidInterfaceInfo> *out)
{
    for (int n : SysfsNodes::numbered(m_sysfsRoot, QStringLiteral("hidraw"))) {
        QFile file(QStringLiteral("%1/hidraw%2/device/report_descriptor").arg(m_sysfsRoot).arg(n));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray descriptor = file.read(MaxDescriptorSize);
        // An empty array from read() could be an empty file or a failure; only the error state
        // tells them apart.
        if (file.error() != QFileDevice::NoError)
            return false;
        HidInterfaceInfo info;
        info.path = QStringLiteral("%1/hidraw%2").arg(m_devRoot).arg(n);
        // A malformed descriptor leaves the list empty, so the interface is still listed, with no
        // feature reports.
        HidDescriptorParser::featureReportIds(descriptor, &info.featureReportIds);
        const QString node = QStringLiteral("%1/hidraw%2").arg(m_sysfsRoot).arg(n);
        readHidId(node + QStringLiteral("/device/uevent"), &info);
        info.usbDevice = SysfsUsbDevice::of(node).path;
        out->append(info);
    }
    return true;
}

std::unique_ptr<HidDevice> HidrawBackend::open(const QString &path)
{
    return HidrawDevice::open(path);
}

} // namespace hid
