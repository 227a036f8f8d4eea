#include "hidtransport.h"

#include "bridgematch.h"
#include "platform/hid/hidbackend.h"
#include "hidreports.h"

#include <QDebug>

HidTransport::HidTransport(std::unique_ptr<hid::HidDevice> device, const QString &usbDevice)
    : BridgeTransport(usbDevice)
    , m_device(std::move(device))
{
}

HidTransport::~HidTransport() = default;

std::unique_ptr<HidTransport> HidTransport::discover(hid::HidBackend &backend, const QString &cameraUsbDevice)
{
    QVector<hid::HidInterfaceInfo> interfaces;
    if (!backend.interfaces(&interfaces))
        return nullptr; // one unreadable interface fails the whole walk
    for (const hid::HidInterfaceInfo &info : interfaces) {
        // The channel's documented debugger output: the feature value count once for each
        // of the two passes that filled the capabilities where the channel came from.
        // Both lines stay, so a log reads as it always has.
        const int values = info.featureReportIds.size();
        qDebug("FillDeviceInfo numValues step1: %d", values);
        qDebug("FillDeviceInfo numValues step2: %d", values);
    }
    // Both report IDs on one device, and the document camera's ids: other HID devices
    // may well use report IDs 0x87 and 0x93 for something else.
    QVector<hid::HidInterfaceInfo> candidates;
    QVector<QString> usbDevices;
    for (const hid::HidInterfaceInfo &info : interfaces) {
        if (info.featureReportIds.contains(HidReports::CommandReportId)
            && info.featureReportIds.contains(HidReports::DataReportId)
            && BridgeMatch::isDocumentCamera(info.vendorId, info.productId)) {
            candidates << info;
            usbDevices << info.usbDevice;
        }
    }
    const QVector<int> order = BridgeMatch::order(usbDevices, cameraUsbDevice);
    if (order.isEmpty())
        return nullptr;
    const hid::HidInterfaceInfo &chosen = candidates[order.first()];
    std::unique_ptr<hid::HidDevice> device = backend.open(chosen.path);
    return device ? std::make_unique<HidTransport>(std::move(device), chosen.usbDevice) : nullptr;
}

bool HidTransport::getData(QByteArray *payload)
{
    QByteArray report = HidReports::dataReport();
    if (!m_device->getFeature(&report) || report.size() != HidReports::DataReportSize)
        return false;
    *payload = report.mid(1);
    return true;
}

bool HidTransport::readRegister(RegisterCommand *cmd)
{
    QByteArray payload;
    if (!RegisterCommand::validLength(cmd->length)
        || !m_device->setFeature(HidReports::registerReadCommand(*cmd)) || !getData(&payload))
        return false;
    for (int i = 0; i < 4; ++i)
        cmd->value[i] = quint8(payload[i]);
    return true;
}

bool HidTransport::writeRegister(const RegisterCommand &cmd)
{
    return RegisterCommand::validLength(cmd.length)
           && m_device->setFeature(HidReports::command(HidReports::RegisterWrite))
           && m_device->setFeature(HidReports::registerWriteData(cmd));
}

bool HidTransport::sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag)
{
    return bytes.size() <= HidReports::MaxI2cWriteBytes
           && m_device->setFeature(HidReports::command(HidReports::I2cWrite))
           && m_device->setFeature(HidReports::i2cWriteData(address, bytes, flag));
}

bool HidTransport::sendI2cRead(quint8 address, int count, QByteArray *data)
{
    QByteArray payload;
    if (count < 0 || count > HidReports::DataPayloadSize
        || !m_device->setFeature(HidReports::i2cReadCommand(address, count)) || !getData(&payload))
        return false;
    *data = payload.left(count);
    return true;
}
