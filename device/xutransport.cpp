#include "xutransport.h"

#include "platform/uvcxu/xubackend.h"
#include "xucontrols.h"

namespace {
// The announce byte bounds a transfer's length.
const int MaxAnnounced = 0xFF;
} // namespace

XuTransport::XuTransport(std::unique_ptr<uvcxu::ExtensionUnit> unit)
    : m_unit(std::move(unit))
{
}

XuTransport::~XuTransport()
{
    m_unit->close();
}

std::unique_ptr<XuTransport> XuTransport::discover(uvcxu::XuBackend &backend)
{
    for (const uvcxu::VideoInputInfo &device : backend.devices()) {
        if (device.nodeCount != RequiredNodeCount || device.extensionUnitId < 0)
            continue;
        std::unique_ptr<uvcxu::ExtensionUnit> unit = backend.open(device);
        if (!unit)
            continue;
        bool present = false;
        if (unit->probe(&present) && present)
            return std::make_unique<XuTransport>(std::move(unit));
        unit->close();
    }
    return nullptr;
}

template<typename Step>
bool XuTransport::announced(quint8 length, Step step)
{
    if (!m_unit->setControl(XuControls::Announce, XuControls::announce(length)))
        return false;
    const bool ok = step();
    const bool reset = m_unit->setControl(XuControls::Announce, XuControls::announce(XuControls::Idle));
    return ok && reset;
}

bool XuTransport::readRegister(RegisterCommand *cmd)
{
    if (!RegisterCommand::validLength(cmd->length))
        return false;
    return announced(XuControls::registerReadAnnounce(), [&] {
        QByteArray value;
        if (!m_unit->setControl(XuControls::RegisterRead, XuControls::registerRead(*cmd))
            || !m_unit->getControl(XuControls::RegisterRead, cmd->length, &value)
            || value.size() != cmd->length)
            return false;
        cmd->setWord(0);
        for (int i = 0; i < cmd->length; ++i)
            cmd->value[i] = quint8(value[i]);
        return true;
    });
}

bool XuTransport::writeRegister(const RegisterCommand &cmd)
{
    if (!RegisterCommand::validLength(cmd.length))
        return false;
    return announced(XuControls::registerWriteAnnounce(cmd), [&] {
        return m_unit->setControl(XuControls::RegisterWrite, XuControls::registerWrite(cmd));
    });
}

bool XuTransport::sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag)
{
    if (bytes.size() + 3 > MaxAnnounced)
        return false;
    return announced(XuControls::i2cWriteAnnounce(bytes), [&] {
        return m_unit->setControl(XuControls::I2cWrite, XuControls::i2cWrite(address, bytes, flag));
    });
}

bool XuTransport::sendI2cRead(quint8 address, int count, QByteArray *data)
{
    if (count <= 0 || count > MaxAnnounced)
        return false;
    return announced(XuControls::i2cReadAnnounce(), [&] {
        return m_unit->setControl(XuControls::I2cRead, XuControls::i2cRead(address, count))
               && m_unit->getControl(XuControls::I2cRead, count, data) && data->size() == count;
    });
}
