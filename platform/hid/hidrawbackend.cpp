#include "hidrawbackend.h"

#include "hiddescriptorparser.h"
#include "hidrawdevice.h"
#include "sysfs/sysfsnodes.h"

#include <QFile>

#include <algorithm>

namespace hid {

namespace {
// A report descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
const qint64 MaxDescriptorSize = 4096;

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
        if (file.error() != QFileDevice::NoError)
            return false;
        HidInterfaceInfo info;
        info.path = QStringLiteral("%1/hidraw%2").arg(m_devRoot).arg(n);
        HidDescriptorParser::featureReportIds(descriptor, &info.featureReportIds);
        out->append(info);
    }
    return true;
}

std::unique_ptr<HidDevice> HidrawBackend::open(const QString &path)
{
    return HidrawDevice::open(path);
}

} // namespace hid
