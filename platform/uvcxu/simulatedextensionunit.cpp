#include "simulatedextensionunit.h"

#include "simulation/simulatedbridge.h"

namespace uvcxu {

namespace {
enum Selector : quint8 { Announce = 1, RegisterRead = 2, RegisterWrite = 3, I2cRead = 4, I2cWrite = 5 };

quint8 byteAt(const QByteArray &a, int i)
{
    return quint8(a.at(i));
}
} // namespace

bool SimulatedExtensionUnit::probe(bool *present)
{
    *present = !m_closed && !SimulatedBridge::instance().unplugged();
    return !m_closed;
}

bool SimulatedExtensionUnit::setControl(quint8 selector, const QByteArray &bytes)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    if (m_closed || bridge.unplugged() || bytes.isEmpty())
        return false;
    switch (selector) {
    case Announce:
        if (bytes.size() != 1)
            return false;
        m_announced = byteAt(bytes, 0);
        return true;
    case RegisterRead:
        if (bytes.size() != 2 || !announced(2))
            return false;
        m_register = byteAt(bytes, 0);
        m_registerLength = byteAt(bytes, 1);
        return true;
    case RegisterWrite: {
        const int length = bytes.size() >= 2 ? byteAt(bytes, 1) : -1;
        if (length < 1 || length > 4 || bytes.size() != length + 2 || !announced(length + 2))
            return false;
        quint32 value = 0;
        for (int i = 0; i < length; ++i)
            value |= quint32(byteAt(bytes, 2 + i)) << (8 * i);
        return bridge.writeRegister(byteAt(bytes, 0), length, value);
    }
    case I2cRead:
        if (bytes.size() != 3 || !announced(3))
            return false;
        m_i2cAddress = byteAt(bytes, 0);
        m_i2cCount = byteAt(bytes, 1);
        return true;
    case I2cWrite: {
        const int count = bytes.size() >= 3 ? byteAt(bytes, 1) : -1;
        if (count < 0 || bytes.size() != count + 3 || !announced(count + 3))
            return false;
        bridge.i2cWrite(byteAt(bytes, 0), bytes.mid(3)); // a failure shows in register 5
        return true;
    }
    default:
        return false;
    }
}

bool SimulatedExtensionUnit::getControl(quint8 selector, int length, QByteArray *out)
{
    SimulatedBridge &bridge = SimulatedBridge::instance();
    if (m_closed || bridge.unplugged() || length <= 0)
        return false;
    if (selector == RegisterRead && length == m_registerLength) {
        quint32 value = 0;
        if (!bridge.readRegister(m_register, length, &value))
            return false;
        out->resize(length);
        for (int i = 0; i < length; ++i)
            (*out)[i] = char(value >> (8 * i));
        return true;
    }
    if (selector == I2cRead && length == m_i2cCount) {
        out->fill(0, length);
        QByteArray data;
        if (bridge.i2cRead(m_i2cAddress, length, &data))
            *out = data;
        return true;
    }
    return false;
}

} // namespace uvcxu
