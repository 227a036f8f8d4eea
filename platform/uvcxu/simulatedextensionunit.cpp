/*
 * Plays the camera side of the extension unit on top of the shared SimulatedBridge. Writes go to
 * the bridge at once, while a read takes two calls: setControl stores the register or I2C address
 * and the count, then getControl fetches the data. An announced length holds until control 1 is
 * written again.
 */
#include "simulatedextensionunit.h"

#include "simulation/simulatedbridge.h"

namespace uvcxu {

namespace {
enum Selector : quint8 { Announce = 1, RegisterRead = 2, RegisterWrite = 3, I2cRead = 4, I2cWrite = 5 };

quint8 byteAt(const QByteArray &a, int i)
{
    return quint8(a.at(i));
}

// Room for the longest transfer of each: a 4-byte register value; 64 bytes read; 64
// register and 64 data bytes written behind address, count and flag.
const int Lengths[] = {0, 1, 4, 6, 64, 131};
} // namespace

int SimulatedExtensionUnit::lengthOf(quint8 selector)
{
    // Entry 0 is 0, so selector 0 counts as absent, like those past the end.
    return selector < sizeof Lengths / sizeof Lengths[0] ? Lengths[selector] : 0;
}

bool SimulatedExtensionUnit::controlLength(quint8 selector, int *length)
{
    if (m_closed || SimulatedBridge::instance().unplugged() || lengthOf(selector) == 0)
        return false;
    *length = lengthOf(selector);
    return true;
}

bool SimulatedExtensionUnit::probe(bool *present)
{
    *present = !m_closed && !SimulatedBridge::instance().unplugged();
    // An unplugged bridge is a valid answer (not present); only a closed unit fails the question.
    return !m_closed;
}

bool SimulatedExtensionUnit::setControl(quint8 selector, const QByteArray &bytes)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    // An unknown selector has length 0, which an empty buffer would match, hence the separate
    // check for empty.
    if (m_closed || bridge.unplugged() || bytes.isEmpty() || bytes.size() != lengthOf(selector))
        return false;
    switch (selector) {
    case Announce:
        m_announced = byteAt(bytes, 0);
        return true;
    case RegisterRead:
        if (!announced(2))
            return false;
        m_register = byteAt(bytes, 0);
        m_registerLength = byteAt(bytes, 1);
        return true;
    case RegisterWrite: {
        const int length = byteAt(bytes, 1);
        // Register and length bytes precede the value, so a 4-byte value needs 6 announced.
        if (length < 1 || length > 4 || !announced(length + 2))
            return false;
        quint32 value = 0;
        // Least significant byte first: 0x34, 0x12 gives 0x1234.
        for (int i = 0; i < length; ++i)
            value |= quint32(byteAt(bytes, 2 + i)) << (8 * i);
        return bridge.writeRegister(byteAt(bytes, 0), length, value);
    }
    case I2cRead:
        if (!announced(3))
            return false;
        m_i2cAddress = byteAt(bytes, 0);
        m_i2cCount = byteAt(bytes, 1);
        return true;
    case I2cWrite: {
        const int count = byteAt(bytes, 1);
        // Address, count and flag come before the data: a count of 128 fills the control exactly,
        // 128 + 3 = 131.
        if (count + 3 > bytes.size() || !announced(count + 3))
            return false;
        bridge.i2cWrite(byteAt(bytes, 0), bytes.mid(3, count)); // a failure shows in register 5
        return true;
    }
    default:
        return false;
    }
}

bool SimulatedExtensionUnit::getControl(quint8 selector, int length, QByteArray *out)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    if (m_closed || bridge.unplugged() || length != lengthOf(selector))
        return false;
    out->fill(0, length);
    // Before a register read is set up the length is 0, and the call ends in false.
    if (selector == RegisterRead && m_registerLength >= 1 && m_registerLength <= 4) {
        quint32 value = 0;
        if (!bridge.readRegister(m_register, m_registerLength, &value))
            return false;
        for (int i = 0; i < m_registerLength; ++i)
            (*out)[i] = char(value >> (8 * i));
        return true;
    }
    // A count above 64 passes setControl but is refused here.
    if (selector == I2cRead && m_i2cCount <= length) {
        QByteArray data;
        // A failed I2C read still counts as a completed transfer and leaves the zeros in place.
        if (bridge.i2cRead(m_i2cAddress, m_i2cCount, &data))
            out->replace(0, data.size(), data);
        return true;
    }
    return false;
}

} // namespace uvcxu
