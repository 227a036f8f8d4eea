#pragma once

#include "propertysettransport.h"

// Property set B, on a receiver component: every access is one call of id 0x1036 with a
// 104-byte buffer. Word 24 is the I2C address, or 0xFF for a chip register.
class PropertySetBTransport : public PropertySetTransport
{
public:
    using PropertySetTransport::PropertySetTransport;
    static const char SetGuid[];
    static constexpr quint32 Id = 0x1036;
    static constexpr quint32 ChipRegisterAddress = 0xFF;

    static std::unique_ptr<PropertySetBTransport> discover(ks::KsBackend &backend);

    static QByteArray registerReadBuffer(const RegisterCommand &cmd);
    static QByteArray registerWriteBuffer(const RegisterCommand &cmd);
    static QByteArray i2cReadBuffer(const I2cTransfer &t);
    static QByteArray i2cWriteBuffer(const I2cTransfer &t);

    Kind kind() const override { return PropertySetBKind; }
    bool readRegister(RegisterCommand *cmd) override;
    bool writeRegister(const RegisterCommand &cmd) override;
    bool i2cWrite(const I2cTransfer &t) override;
    bool i2cRead(I2cTransfer *t) override;
};
