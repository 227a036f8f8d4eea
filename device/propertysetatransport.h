#pragma once

#include "propertysettransport.h"

// Property set A, on a video-input filter: register accesses select the register with
// id 0x1005 and move the value with id 0x1006 (32-byte buffers); I2C reads select with
// id 0x1029 and read with id 0x102A, I2C writes set id 0x102A (104-byte buffers).
class PropertySetATransport : public PropertySetTransport
{
public:
    using PropertySetTransport::PropertySetTransport;
    static const char SetGuid[];
    enum Id : quint32 { RegisterSelect = 0x1005, RegisterValue = 0x1006, I2cSelect = 0x1029, I2cData = 0x102A };

    static std::unique_ptr<PropertySetATransport> discover(ks::KsBackend &backend);

    // Word 24 = register x 256 + size code (2 for 2 bytes, 4 for 4, else 1).
    static QByteArray registerSelect(const RegisterCommand &cmd);
    static QByteArray registerValueGet();
    static QByteArray registerValueSet(const RegisterCommand &cmd);
    static QByteArray i2cSelect(const I2cTransfer &t);
    static QByteArray i2cDataGet();
    static QByteArray i2cDataSet(const I2cTransfer &t);

    Kind kind() const override { return PropertySetAKind; }
    bool readRegister(RegisterCommand *cmd) override;
    bool writeRegister(const RegisterCommand &cmd) override;
    bool i2cWrite(const I2cTransfer &t) override;
    bool i2cRead(I2cTransfer *t) override;
};
