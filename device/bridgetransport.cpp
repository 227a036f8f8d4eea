/*
 * Builds checked I2C transfers from the subclasses' raw sends and the chip's status register.
 */
#include "bridgetransport.h"

bool BridgeTransport::statusOk()
{
    RegisterCommand status;
    status.reg = StatusRegister;
    status.length = 1;
    return readRegister(&status) && !(status.value[0] & I2cErrorBit);
}

bool BridgeTransport::i2cWrite(const I2cTransfer &t)
{
    return sendI2cWrite(t.addressLowByte(), t.registerBytes + t.data, t.writeFlag()) && statusOk();
}

bool BridgeTransport::i2cRead(I2cTransfer *t)
{
    if (!t->registerBytes.isEmpty()) {
        // Work on a copy, so that clearing the data for the address-only write leaves the caller's
        // transfer intact.
        I2cTransfer pointer = *t;
        pointer.data.clear();
        if (!i2cWrite(pointer))
            return false;
    }
    QByteArray data;
    if (!sendI2cRead(t->addressLowByte(), t->dataCount, &data) || data.size() != t->dataCount)
        return false;
    if (!statusOk())
        return false;
    // Stored only after the size and status checks, so a failed read leaves the caller's data
    // unchanged.
    t->data = data;
    return true;
}
