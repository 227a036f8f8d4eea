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
    explicit HidTransport(std::unique_ptr<hid::HidDevice> device);
    ~HidTransport() override;

    // The first interface offering both feature reports, opened read-write; null when
    // the walk failed, none offers both, or the chosen one cannot be opened.
    static std::unique_ptr<HidTransport> discover(hid::HidBackend &backend);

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
