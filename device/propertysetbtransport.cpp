/*
 * Packs a register or I2C access into one property buffer and sends it with a single call. The
 * four builders all go through buffer(), which fixes the layout: address in word 24, outgoing byte
 * count in word 28, expected reply count in word 32, then the bytes. Reads and writes build the
 * buffer first, check the sizes, and only then use the inherited call(). A reply comes back in the
 * same buffer, at the offset where the outgoing bytes were.
 */
#include "propertysetbtransport.h"

#include "kspropertybuffer.h"

const char PropertySetBTransport::SetGuid[] = "{846A4C4E-76D8-42EC-A333-121F365A4DA8}";

namespace {
using B = KsPropertyBuffer;

QByteArray buffer(quint32 flags, quint32 address, quint32 count, quint32 dataCount, const QByteArray &bytes)
{
    QByteArray b = B::make(PropertySetBTransport::SetGuid, PropertySetBTransport::Id, flags, B::LongSize);
    B::setWord(&b, 24, address);
    B::setWord(&b, 28, count);
    B::setWord(&b, 32, dataCount);
    B::setBytes(&b, bytes);
    return b;
}
} // namespace

std::unique_ptr<PropertySetBTransport> PropertySetBTransport::discover(ks::KsBackend &backend)
{
    return discoverIn<PropertySetBTransport>(backend, ks::KsBackend::Receiver);
}

QByteArray PropertySetBTransport::registerReadBuffer(const RegisterCommand &cmd)
{
    return buffer(B::Get, ChipRegisterAddress, 1, cmd.length, QByteArray(1, char(cmd.reg)));
}

QByteArray PropertySetBTransport::registerWriteBuffer(const RegisterCommand &cmd)
{
    // The register number travels as the first data byte, so the count is one more than the
    // value's length: register 0x05, length 2, value 0x1234 gives bytes 05 34 12 and count 3. The
    // cap at 4 keeps the append inside the value array, since this runs before the length is
    // checked.
    QByteArray bytes(1, char(cmd.reg));
    bytes.append(reinterpret_cast<const char *>(cmd.value), qMin<int>(cmd.length, 4));
    return buffer(B::Set, ChipRegisterAddress, cmd.length + 1u, 0, bytes);
}

QByteArray PropertySetBTransport::i2cReadBuffer(const I2cTransfer &t)
{
    return buffer(B::Get, t.address, quint32(t.registerBytes.size()), quint32(t.dataCount), t.registerBytes);
}

QByteArray PropertySetBTransport::i2cWriteBuffer(const I2cTransfer &t)
{
    const QByteArray bytes = t.registerBytes + t.data;
    return buffer(B::Set, t.address, quint32(bytes.size()), 0, bytes);
}

bool PropertySetBTransport::readRegister(RegisterCommand *cmd)
{
    QByteArray b = registerReadBuffer(*cmd);
    // The length check comes first in the condition, so a buffer built from an invalid length is
    // never sent.
    if (!RegisterCommand::validLength(cmd->length) || !call(&b))
        return false;
    // Clears the bytes beyond the length, so word() holds just what was read; on failure the
    // caller's value stays untouched.
    cmd->setWord(0);
    for (int i = 0; i < cmd->length; ++i)
        cmd->value[i] = quint8(b[B::BytesOffset + i]);
    return true;
}

bool PropertySetBTransport::writeRegister(const RegisterCommand &cmd)
{
    QByteArray b = registerWriteBuffer(cmd);
    return RegisterCommand::validLength(cmd.length) && call(&b);
}

bool PropertySetBTransport::i2cWrite(const I2cTransfer &t)
{
    QByteArray b = i2cWriteBuffer(t);
    return t.registerBytes.size() + t.data.size() <= B::MaxBytes && call(&b);
}

bool PropertySetBTransport::i2cRead(I2cTransfer *t)
{
    QByteArray b = i2cReadBuffer(*t);
    if (t->registerBytes.size() > B::MaxBytes || t->dataCount > B::MaxBytes || !call(&b))
        return false;
    t->data = b.mid(B::BytesOffset, t->dataCount);
    return true;
}
