#pragma once

#include "extensionunit.h"

namespace uvcxu {

// The simulated bridge chip behind the extension unit of "doccam-xu". Control 1 announces
// the next transfer by its length (and goes back to 1 after it); control 2 reads a chip
// register, 3 writes one, 4 reads over I2C, 5 writes over I2C. Like the real driver it
// moves each control only whole, at its fixed length (ENOBUFS otherwise); the bridge
// reads as many bytes as were announced and ignores the padding after them. A transfer
// whose contents do not match what was announced is refused.
class SimulatedExtensionUnit : public ExtensionUnit
{
public:
    // The control lengths by selector; 0 for a selector the unit does not have.
    static int lengthOf(quint8 selector);

    bool probe(bool *present) override;
    bool controlLength(quint8 selector, int *length) override;
    bool setControl(quint8 selector, const QByteArray &bytes) override;
    bool getControl(quint8 selector, int length, QByteArray *out) override;
    void close() override { m_closed = true; }

private:
    bool announced(int length) const { return m_announced == length; }

    bool m_closed = false;
    int m_announced = 1;
    quint8 m_register = 0;
    int m_registerLength = 0;
    quint8 m_i2cAddress = 0;
    int m_i2cCount = 0;
};

} // namespace uvcxu
