/*
 * Finds the bridge's extension unit and runs register and I2C accesses over it. Each access passes
 * its limits check, then goes through announced(), which wraps the transfer step between two
 * writes of the announce control. The steps use setSized() and getSized(), which fit the contents
 * from XuControls to the length reported by lengthOf(). Those lengths are cached for the
 * transport's lifetime, and the unit is closed on destruction.
 */
#include "xutransport.h"

#include "bridgematch.h"
#include "platform/uvcxu/xubackend.h"
#include "xucontrols.h"

namespace {
// The announce byte bounds a transfer's length.
const int MaxAnnounced = 0xFF;
} // namespace

XuTransport::XuTransport(std::unique_ptr<uvcxu::ExtensionUnit> unit, const QString &usbDevice)
    : BridgeTransport(usbDevice)
    , m_unit(std::move(unit))
{
}

XuTransport::~XuTransport()
{
    m_unit->close();
}

std::unique_ptr<XuTransport> XuTransport::discover(uvcxu::XuBackend &backend, const QString &cameraUsbDevice)
{
    // A laptop's own camera usually has an extension unit that answers too: only the
    // bridge's unit on the document camera qualifies.
    QVector<uvcxu::VideoInputInfo> candidates;
    // Kept parallel to candidates: the indices that order() returns for this list are used to pick
    // from the other.
    QVector<QString> usbDevices;
    for (const uvcxu::VideoInputInfo &device : backend.devices()) {
        if (device.nodeCount == RequiredNodeCount && device.extensionUnitId >= 0
            && device.extensionUnitGuid == BridgeMatch::ExtensionUnitGuid
            && BridgeMatch::isDocumentCamera(device.vendorId, device.productId)) {
            candidates << device;
            usbDevices << device.usbDevice;
        }
    }
    for (int i : BridgeMatch::order(usbDevices, cameraUsbDevice)) {
        std::unique_ptr<uvcxu::ExtensionUnit> unit = backend.open(candidates[i]);
        if (!unit)
            continue;
        bool present = false;
        if (unit->probe(&present) && present)
            return std::make_unique<XuTransport>(std::move(unit), candidates[i].usbDevice);
        // No transport has taken over this unit, so it is closed here before the next candidate is
        // tried.
        unit->close();
    }
    return nullptr;
}

bool XuTransport::lengthOf(quint8 selector, int *length)
{
    auto known = m_lengths.constFind(selector);
    if (known == m_lengths.constEnd()) {
        int asked = 0;
        // Only a positive length is cached; after a failure the next access asks the unit again.
        if (!m_unit->controlLength(selector, &asked) || asked <= 0)
            return false;
        known = m_lengths.insert(selector, asked);
    }
    *length = known.value();
    return true;
}

bool XuTransport::setSized(quint8 selector, const QByteArray &bytes)
{
    int length = 0;
    if (!lengthOf(selector, &length) || bytes.size() > length)
        return false; // cutting would lose bytes the bridge needs
    QByteArray padded = bytes;
    // For example, the 2 bytes of a register read in an 8-byte control are followed by six zeros.
    padded.append(QByteArray(length - bytes.size(), '\0'));
    return m_unit->setControl(selector, padded);
}

bool XuTransport::getSized(quint8 selector, int count, QByteArray *out)
{
    int length = 0;
    QByteArray whole;
    if (!lengthOf(selector, &length) || count > length || !m_unit->getControl(selector, length, &whole)
        || whole.size() != length)
        return false;
    *out = whole.left(count);
    return true;
}

template<typename Step>
bool XuTransport::announced(quint8 length, Step step)
{
    // If the announcement fails, the step is not run and no reset is sent.
    if (!setSized(XuControls::Announce, XuControls::announce(length)))
        return false;
    const bool ok = step();
    // Runs even when the step failed, so the control does not keep a stale length. A failed reset
    // makes the whole access fail, though a read may already have stored its result.
    const bool reset = setSized(XuControls::Announce, XuControls::announce(XuControls::Idle));
    return ok && reset;
}

bool XuTransport::readRegister(RegisterCommand *cmd)
{
    if (!RegisterCommand::validLength(cmd->length))
        return false;
    return announced(XuControls::registerReadAnnounce(), [&] {
        QByteArray value;
        // The set names the register and the get on the same control fetches its value, so the
        // order matters.
        if (!setSized(XuControls::RegisterRead, XuControls::registerRead(*cmd))
            || !getSized(XuControls::RegisterRead, cmd->length, &value))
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
        return setSized(XuControls::RegisterWrite, XuControls::registerWrite(cmd));
    });
}

bool XuTransport::sendI2cWrite(quint8 address, const QByteArray &bytes, quint8 flag)
{
    // The three header bytes count towards the announced length: 252 bytes of payload give 255,
    // the largest value one byte can hold; more would wrap.
    if (bytes.size() + 3 > MaxAnnounced)
        return false;
    return announced(XuControls::i2cWriteAnnounce(bytes), [&] {
        return setSized(XuControls::I2cWrite, XuControls::i2cWrite(address, bytes, flag));
    });
}

bool XuTransport::sendI2cRead(quint8 address, int count, QByteArray *data)
{
    // The count itself is sent as one byte, hence the limit of 255; the announced length stays 3
    // however much is read.
    if (count <= 0 || count > MaxAnnounced)
        return false;
    return announced(XuControls::i2cReadAnnounce(), [&] {
        return setSized(XuControls::I2cRead, XuControls::i2cRead(address, count))
               && getSized(XuControls::I2cRead, count, data);
    });
}
