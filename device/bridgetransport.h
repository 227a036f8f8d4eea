#pragma once

#include "channeltransport.h"

// The transports that talk to the bridge chip itself (HID, extension unit): an I2C read
// with register bytes first writes them without data; every I2C write and read is
// followed by a look at chip register 5, whose bit 4 reports a failed transfer.
class BridgeTransport : public ChannelTransport
{
public:
    static constexpr quint8 StatusRegister = 0x05;
    static constexpr quint8 I2cErrorBit = 0x10;

    explicit BridgeTransport(const QString &usbDevice = QString()) : m_usbDevice(usbDevice) {}

    QString usbDevice() const override { return m_usbDevice; }
    bool i2cWrite(const I2cTransfer &t) override;
    bool i2cRead(I2cTransfer *t) override;

protected:
    // One I2C write on the wire: address byte, the bytes, the flag.
    virtual bool sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag) = 0;
    // One I2C read on the wire of `count` bytes into `data`.
    virtual bool sendI2cRead(quint8 address, int count, QByteArray *data) = 0;

private:
    bool statusOk();

    QString m_usbDevice;
};
