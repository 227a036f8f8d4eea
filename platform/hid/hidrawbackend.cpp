#include "hidrawbackend.h"

#include "hiddescriptorparser.h"
#include "hidrawdevice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace hid {

namespace {
// A report descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE).
const qint64 MaxDescriptorSize = 4096;

// hidraw node numbers in numeric order (hidraw2 before hidraw10).
QVector<int> nodeNumbers(const QString &root)
{
    static const QRegularExpression pattern(QStringLiteral("^hidraw(\\d+)$"));
    QVector<int> numbers;
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        const QRegularExpressionMatch m = pattern.match(e);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
} // namespace

HidrawBackend::HidrawBackend(const QString &sysfsRoot, const QString &devRoot)
    : m_sysfsRoot(sysfsRoot)
    , m_devRoot(devRoot)
{
}

bool HidrawBackend::interfaces(QVector<HidInterfaceInfo> *out)
{
    for (int n : nodeNumbers(m_sysfsRoot)) {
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
