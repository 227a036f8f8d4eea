#pragma once

#include "bridgetransport.h"

#include <memory>

namespace hid {
class HidBackend;
class HidDevice;
}

// The bridge over HID feature reports: every access is a command report 0x87 followed by
// a data report 0x93, sent or read. See HidReports for the bytes.
class HidTransport : public BridgeTransport
{
public:
    explicit HidTransport(std::unique_ptr<hid::HidDevice> device, const QString &usbDevice = QString());
    ~HidTransport() override;

    // Among the document camera's interfaces (BridgeMatch) that offer both feature
    // reports, the one on `cameraUsbDevice`, else the first; opened read-write. Null when
    // the walk failed, none qualifies, or the chosen one cannot be opened.
    static std::unique_ptr<HidTransport> discover(hid::HidBackend &backend,
                                                  const QString &cameraUsbDevice = QString());

    Kind kind() const override { return HidKind; }
    bool readRegister(RegisterCommand *cmd) override;
    bool writeRegister(const RegisterCommand &cmd) override;

protected:
    bool sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag) override;
    bool sendI2cRead(quint8 address, int count, QByteArray *data) override;

private:
    bool getData(QByteArray *payload);

    std::unique_ptr<hid::HidDevice> m_device;
};
