#pragma once

#include "i2ctransfer.h"
#include "registercommand.h"

#include <QString>

// One way to the bridge chip. Each call is one complete register or I2C access; false
// when any step of it failed. Transports never wait for the channel's lock: the channel
// holds it around them.
class ChannelTransport
{
public:
    // The channel's transport numbers.
    enum Kind { None = 0, ExtensionUnitKind = 1, HidKind = 2, PropertySetAKind = 3, PropertySetBKind = 4 };

    // The chip id register: a transport that reads it reaches a bridge chip.
    static constexpr quint8 ChipIdRegister = 0x0A;

    virtual ~ChannelTransport() = default;
    virtual Kind kind() const = 0;
    // The USB device the transport's node belongs to; empty when unknown.
    virtual QString usbDevice() const { return QString(); }
    // Fills cmd->value.
    virtual bool readRegister(RegisterCommand *cmd) = 0;
    virtual bool writeRegister(const RegisterCommand &cmd) = 0;
    virtual bool i2cWrite(const I2cTransfer &t) = 0;
    // Fills t->data with t->dataCount bytes.
    virtual bool i2cRead(I2cTransfer *t) = 0;
};
