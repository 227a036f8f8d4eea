#pragma once

#include "bridgetransport.h"

#include <QMap>

#include <memory>

namespace uvcxu {
class ExtensionUnit;
class XuBackend;
}

// The bridge over the camera's extension unit: each access is announced on control 1,
// carried on controls 2..5, and control 1 goes back to 1 afterwards, whatever happened.
// Each control moves exactly its own length (uvcvideo refuses any other size): shorter
// contents are padded with zeros, and a get reads the whole control and keeps what the
// access asked for. The bridge goes by the announced length, not the padding.
class XuTransport : public BridgeTransport
{
public:
    explicit XuTransport(std::unique_ptr<uvcxu::ExtensionUnit> unit, const QString &usbDevice = QString());
    ~XuTransport() override;

    // A topology of exactly four nodes, the bridge's unit GUID and the camera's ids are
    // the document camera's (BridgeMatch); among those, the one on `cameraUsbDevice`
    // first, then the others in order: the first whose extension unit opens and says its
    // bridge is present.
    static constexpr int RequiredNodeCount = 4;
    static std::unique_ptr<XuTransport> discover(uvcxu::XuBackend &backend,
                                                 const QString &cameraUsbDevice = QString());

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
    // The control's length, asked of the unit once.
    bool lengthOf(quint8 selector, int *length);
    bool setSized(quint8 selector, const QByteArray &bytes);
    bool getSized(quint8 selector, int count, QByteArray *out);

    std::unique_ptr<uvcxu::ExtensionUnit> m_unit;
    QMap<quint8, int> m_lengths;
};
