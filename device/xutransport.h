#pragma once

#include "bridgetransport.h"

#include <memory>

namespace uvcxu {
class ExtensionUnit;
class XuBackend;
}

// The bridge over the camera's extension unit: each access is announced on control 1,
// carried on controls 2..5, and control 1 goes back to 1 afterwards, whatever happened.
class XuTransport : public BridgeTransport
{
public:
    explicit XuTransport(std::unique_ptr<uvcxu::ExtensionUnit> unit);
    ~XuTransport() override;

    // A topology of exactly four nodes is the document camera's; among those, the
    // first whose extension unit opens and says its bridge is present.
    static constexpr int RequiredNodeCount = 4;
    static std::unique_ptr<XuTransport> discover(uvcxu::XuBackend &backend);

    Kind kind() const override { return ExtensionUnitKind; }
    bool readRegister(RegisterCommand *cmd) override;
    bool writeRegister(const RegisterCommand &cmd) override;

protected:
    bool sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag) override;
    bool sendI2cRead(quint8 address, int count, QByteArray *data) override;

private:
    // Announces `length`, runs `step`, sets control 1 back; the step's result.
    template<typename Step>
    bool announced(quint8 length, Step step);

    std::unique_ptr<uvcxu::ExtensionUnit> m_unit;
};
