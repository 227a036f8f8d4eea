#pragma once

#include "extensionunit.h"

namespace uvcxu {

// The simulated bridge chip behind the extension unit of "doccam-xu". Control 1 announces
// the next transfer by its length (and goes back to 1 after it); control 2 reads a chip
// register, 3 writes one, 4 reads over I2C, 5 writes over I2C. A transfer whose length
// does not match what was announced is refused.
class SimulatedExtensionUnit : public ExtensionUnit
{
public:
    bool probe(bool *present) override;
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
