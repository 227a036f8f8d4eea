/*
 * Reaches the bridge through one kernel-streaming property set, with each access made of one or
 * two property calls. Register access and I2C reads first send a select call that names the
 * target, then a second call that moves the data; an I2C write packs everything into one call. The
 * builders only fill buffers, and the access methods check lengths and make the calls.
 */
#include "propertysetatransport.h"

#include "kspropertybuffer.h"

const char PropertySetATransport::SetGuid[] = "{85548EFB-86C8-4E57-B2FA-802B1B86C2AA}";

namespace {
using B = KsPropertyBuffer;

quint32 sizeCode(int length)
{
    return length == 2 ? 2 : length == 4 ? 4 : 1;
}
} // namespace

std::unique_ptr<PropertySetATransport> PropertySetATransport::discover(ks::KsBackend &backend)
{
    return discoverIn<PropertySetATransport>(backend, ks::KsBackend::VideoInput);
}

QByteArray PropertySetATransport::registerSelect(const RegisterCommand &cmd)
{
    QByteArray b = B::make(SetGuid, RegisterSelect, B::Set, B::ShortSize);
    // The register goes in the second byte and the size code in the lowest: register 6 with length
    // 1 gives 0x0601.
    B::setWord(&b, 24, quint32(cmd.reg) * 256 + sizeCode(cmd.length));
    return b;
}

QByteArray PropertySetATransport::registerValueGet()
{
    // Names no register, so it depends on the select call made just before it.
    return B::make(SetGuid, RegisterValue, B::Get, B::ShortSize);
}

QByteArray PropertySetATransport::registerValueSet(const RegisterCommand &cmd)
{
    QByteArray b = B::make(SetGuid, RegisterValue, B::Set, B::ShortSize);
    B::setWord(&b, 24, cmd.word());
    return b;
}

QByteArray PropertySetATransport::i2cSelect(const I2cTransfer &t)
{
    QByteArray b = B::make(SetGuid, I2cSelect, B::Set, B::LongSize);
    B::setWord(&b, 24, t.address);
    B::setWord(&b, 28, quint32(t.registerBytes.size()));
    // The number of bytes wanted travels in the select call, because the data call that follows
    // carries no count.
    B::setWord(&b, 32, quint32(t.dataCount));
    B::setBytes(&b, t.registerBytes);
    return b;
}

QByteArray PropertySetATransport::i2cDataGet()
{
    return B::make(SetGuid, I2cData, B::Get, B::LongSize);
}

QByteArray PropertySetATransport::i2cDataSet(const I2cTransfer &t)
{
    QByteArray b = B::make(SetGuid, I2cData, B::Set, B::LongSize);
    B::setWord(&b, 24, t.address);
    // Counts register and data bytes together: one of each gives 2, and they lie back to back from
    // offset 36, register byte first.
    B::setWord(&b, 28, quint32(t.registerBytes.size() + t.data.size()));
    B::setBytes(&b, t.registerBytes + t.data);
    return b;
}

bool PropertySetATransport::readRegister(RegisterCommand *cmd)
{
    QByteArray select = registerSelect(*cmd);
    QByteArray value = registerValueGet();
    // The && and || chain fixes the order: a bad length makes no call, and a failed select skips
    // the value call.
    if (!RegisterCommand::validLength(cmd->length) || !call(&select) || !call(&value))
        return false;
    // The answer comes back in the buffer that was sent, at the first payload word.
    cmd->setWord(B::word(value, 24));
    return true;
}

bool PropertySetATransport::writeRegister(const RegisterCommand &cmd)
{
    QByteArray select = registerSelect(cmd);
    QByteArray value = registerValueSet(cmd);
    return RegisterCommand::validLength(cmd.length) && call(&select) && call(&value);
}

bool PropertySetATransport::i2cWrite(const I2cTransfer &t)
{
    QByteArray b = i2cDataSet(t);
    // Each part may be up to 64 bytes, but together they must fit in 68. Checking before the call
    // keeps a truncated write from reaching the device.
    return t.registerBytes.size() + t.data.size() <= B::MaxBytes && call(&b);
}

bool PropertySetATransport::i2cRead(I2cTransfer *t)
{
    QByteArray select = i2cSelect(*t);
    QByteArray data = i2cDataGet();
    if (t->registerBytes.size() > B::MaxBytes || t->dataCount > B::MaxBytes || !call(&select)
        || !call(&data))
        return false;
    // Takes just the bytes asked for from the fixed-size reply, whose payload starts at offset 36.
    t->data = data.mid(B::BytesOffset, t->dataCount);
    return true;
}
