/*
 * Finds a path to the bridge chip and runs register and I2C transfers over it. open() keeps the
 * first transport that discover() returns, and pairs it with a named lock; until both exist,
 * public transfers fail before touching the chip. An I2C call is checked and packed by
 * buildTransfer(), then runTransfer() takes the lock, adjusts register 6 and hands the record to
 * the transport. The fast option set by configureI2c() is remembered here and shapes later
 * transfers. The free functions at the end forward to the one shared instance.
 */
#include "devicechannel.h"

#include "platform/hid/chainedhidbackend.h"
#include "platform/uvcxu/chainedxubackend.h"
#include "extensionunitinstaller.h"
#include "hidtransport.h"
#include "platform/ks/linuxksbackend.h"
#include "platform/system/linuxsystem.h"
#include "platform/lock/namedmutex.h"
#include "propertysetatransport.h"
#include "propertysetbtransport.h"
#include "xutransport.h"

#include <cstring>

// Other processes must use exactly this spelling; a changed name would end the mutual exclusion
// with them.
const char DeviceChannel::MutexName[] = "Empia VideoClass HidClass Library";

ChannelSources ChannelSources::defaults()
{
    ChannelSources s;
    s.hid = &hid::ChainedHidBackend::defaultBackend();
    s.extensionUnit = &uvcxu::ChainedXuBackend::defaultBackend();
    s.propertySets = &ks::LinuxKsBackend::instance();
    s.system = &LinuxSystem::instance();
    return s;
}

DeviceChannel &DeviceChannel::instance()
{
    static DeviceChannel channel;
    return channel;
}

DeviceChannel::DeviceChannel()
    : m_sources(ChannelSources::defaults())
{
}

DeviceChannel::~DeviceChannel() = default;

// Closes first, because the open transport came from the old sources. The paired camera is
// forgotten too, so pairWith() must be called again before the next open() can prefer a device.
void DeviceChannel::setSources(const ChannelSources &sources)
{
    close();
    m_connected = false;
    m_sources = sources;
    m_cameraUsbDevice.clear();
}

ChannelTransport::Kind DeviceChannel::transport() const
{
    return m_transport ? m_transport->kind() : ChannelTransport::None;
}

std::unique_ptr<ChannelTransport> DeviceChannel::discover()
{
    // A null source skips its transport. HID goes first, so when it answers, the installer step
    // below and its waits never run.
    if (m_sources.hid)
        if (auto t = HidTransport::discover(*m_sources.hid, m_cameraUsbDevice))
            return t;
    if (m_sources.extensionUnit) {
        // Must come before the probe, which can only find the component once it is registered.
        // This may block for 300 or 1500 ms.
        if (m_sources.system)
            ensureExtensionUnit(*m_sources.system);
        if (auto t = XuTransport::discover(*m_sources.extensionUnit, m_cameraUsbDevice))
            return t;
    }
    // The property sets are probed without the camera's USB device, so pairing does not influence
    // which one is picked.
    if (m_sources.propertySets) {
        if (auto t = PropertySetATransport::discover(*m_sources.propertySets))
            return t;
        if (auto t = PropertySetBTransport::discover(*m_sources.propertySets))
            return t;
    }
    return nullptr;
}

int DeviceChannel::open()
{
    // Opening twice means starting over: the old transport and lock are released before the
    // search, and a failed search leaves the channel closed.
    if (m_connected)
        close();
    m_transport = discover();
    if (m_transport) {
        m_mutex = std::make_unique<NamedMutex>(QLatin1String(MutexName));
        // Without its lock file every transfer would fail later, one by one and unseen:
        // a channel that cannot keep its lock rule is no channel.
        if (!m_mutex->isValid())
            close();
    }
    // Read after the lock check, because close() drops the transport again when the lock is
    // unusable.
    m_connected = m_transport != nullptr;
    return m_connected ? 1 : 0;
}

void DeviceChannel::pairWith(const QString &cameraUsbDevice)
{
    // Stored before open(), since discover() reads it. An empty name only changes later searches
    // and leaves an open channel alone. Reopening is a preference, not a guarantee: the search may
    // still settle on another device.
    m_cameraUsbDevice = cameraUsbDevice;
    if (m_connected && !cameraUsbDevice.isEmpty() && m_transport->usbDevice() != cameraUsbDevice)
        open();
}

// The I2C option and the paired camera survive a close, so a reopened channel goes on using them
// until configureI2c() or pairWith() changes them.
void DeviceChannel::close()
{
    m_transport.reset();
    m_mutex.reset();
    m_connected = false;
}

// Works on the transport directly because the caller already holds the lock, and needs an open
// channel. Bits in keepMask survive, then setBits are added: with 0x17 in the register, keepMask
// 0xFB and setBits 0 write 0x13, while keepMask 0xFC and setBits 0x02 write 0x16. A failed read
// writes nothing, so the other bits are never overwritten with guesses.
bool DeviceChannel::updateModeRegister(quint8 keepMask, quint8 setBits)
{
    RegisterCommand mode;
    mode.reg = ModeRegister;
    mode.length = 1;
    if (!m_transport->readRegister(&mode))
        return false;
    mode.value[0] = quint8((mode.value[0] & keepMask) | setBits);
    return m_transport->writeRegister(mode);
}

void DeviceChannel::configureI2c(int mode, int fast)
{
    // Also guards the calls below, which need the transport and the lock object.
    if (!m_connected)
        return;
    {
        // One read-modify-write: no other process may write register 6 in between.
        NamedMutexLocker lock(m_mutex.get(), MutexWaitMs);
        // Mode 1 clears bit 0x04 and any other value sets it; the other seven bits stay as they
        // were.
        if (lock.isLocked())
            updateModeRegister(quint8(~ModeBit), mode == 1 ? 0 : ModeBit);
    }
    // This is process memory, not chip state, so it needs no lock. It takes effect from the next
    // buildTransfer().
    m_i2cOption = fast ? FastOption : 0;
}

bool DeviceChannel::buildTransfer(quint16 address, int registerLength, const quint8 *registerBytes,
                                  int dataLength, I2cTransfer *t)
{
    // Both lengths may be 0 to 64. A null registerBytes is accepted only with length 0, so the
    // copy below never reads through it.
    if (registerLength < 0 || registerLength > I2cTransfer::MaxBytes || dataLength < 0
        || dataLength > I2cTransfer::MaxBytes || (registerLength > 0 && !registerBytes))
        return false;
    // Only the first entry is ever used: it names the address of the latest transfer.
    m_addressOptions[0] = {quint8(address), m_i2cOption};
    t->address = address;
    t->registerBytes = QByteArray(reinterpret_cast<const char *>(registerBytes), registerLength);
    // Compared with all 16 bits of the address, whereas the option table keeps only the low byte.
    if (address == EepromAddress) {
        // The EEPROM takes a 16-bit offset high byte first; the transfer clears the mode
        // bit of register 6 before it runs (see runTransfer).
        if (registerLength >= 2) {
            const char high = t->registerBytes[1];
            t->registerBytes[1] = t->registerBytes[0];
            t->registerBytes[0] = high;
        }
        // The fast option is not applied to EEPROM transfers.
        t->options = 0;
    } else {
        // Entry 0 was filled with this address above, so the search matches at once and yields the
        // current I2C option.
        for (const AddressOption &o : m_addressOptions)
            if (o.address == quint8(address)) {
                t->options = o.option;
                break;
            }
    }
    // Added last, because the branches above assign the options outright. With the fast option and
    // one register byte the result is 0x10 | 0x01 = 0x11.
    if (registerLength > 0)
        t->options |= I2cTransfer::RegisterBytesPresent;
    // Tells a read how many bytes to fetch; a write gets its bytes from i2cWrite() afterwards.
    t->dataCount = dataLength;
    return true;
}

HRESULT DeviceChannel::runTransfer(I2cTransfer *t, bool read)
{
    NamedMutexLocker lock(m_mutex.get(), MutexWaitMs);
    // The order matters: without the lock, register 6 is not touched. The locker lives until the
    // return, so the mode change and the transfer form one unit for other processes.
    if (!lock.isLocked() || !prepareModeRegister(*t))
        return E_FAIL;
    const bool ok = read ? m_transport->i2cRead(t) : m_transport->i2cWrite(*t);
    return ok ? S_OK : E_FAIL;
}

// Under the lock, so no other process writes register 6 between the read and the write
// or between the mode change and the transfer it is for. A transfer in the wrong mode
// would reach the wrong device, so a failed change fails the transfer.
bool DeviceChannel::prepareModeRegister(const I2cTransfer &t)
{
    // Tested before the options, so the EEPROM rule wins whatever they hold. Here only bit 0x04 is
    // cleared, while the two cases below replace the lowest two bits.
    if (t.address == EepromAddress)
        return updateModeRegister(quint8(~ModeBit), 0);
    if (t.options & I2cTransfer::ModeTwo)
        return updateModeRegister(0xFC, 0x02);
    if (t.options & I2cTransfer::ModeOne)
        return updateModeRegister(0xFC, 0x01);
    return true;
}

HRESULT DeviceChannel::i2cRead(quint16 address, int registerLength, const quint8 *registerBytes,
                               int dataLength, quint8 *data)
{
    I2cTransfer t;
    // The closed-channel test comes first, since runTransfer() uses the transport and lock
    // unchecked. A null data pointer is allowed only when no bytes are asked for.
    if (!m_connected || (dataLength > 0 && !data)
        || !buildTransfer(address, registerLength, registerBytes, dataLength, &t))
        return E_FAIL;
    const HRESULT r = runTransfer(&t, true);
    // The size test keeps the copy within both the received bytes and the caller's buffer.
    if (r == S_OK && t.data.size() == dataLength)
        std::memcpy(data, t.data.constData(), size_t(dataLength));
    return r;
}

HRESULT DeviceChannel::i2cWrite(quint16 address, int registerLength, const quint8 *registerBytes,
                                int dataLength, const quint8 *data)
{
    I2cTransfer t;
    if (!m_connected || (dataLength > 0 && !data)
        || !buildTransfer(address, registerLength, registerBytes, dataLength, &t))
        return E_FAIL;
    // Copied only after buildTransfer() has accepted dataLength, so a negative or oversized length
    // never gets here.
    t.data = QByteArray(reinterpret_cast<const char *>(data), dataLength);
    return runTransfer(&t, false);
}

HRESULT DeviceChannel::readChipRegister(quint8 reg, int length, quint32 *value)
{
    // Checked before taking the lock, so a bad argument never waits for another process.
    if (!m_connected || !value || !RegisterCommand::validLength(length))
        return E_FAIL;
    NamedMutexLocker lock(m_mutex.get(), MutexWaitMs);
    RegisterCommand cmd;
    cmd.reg = reg;
    cmd.length = quint8(length);
    // On failure the caller's value is left untouched. Register access, unlike I2C, needs no
    // change of register 6 beforehand.
    if (!lock.isLocked() || !m_transport->readRegister(&cmd))
        return E_FAIL;
    *value = cmd.word();
    return S_OK;
}

HRESULT DeviceChannel::writeChipRegister(quint8 reg, int length, quint32 value)
{
    if (!m_connected || !RegisterCommand::validLength(length))
        return E_FAIL;
    NamedMutexLocker lock(m_mutex.get(), MutexWaitMs);
    RegisterCommand cmd;
    cmd.reg = reg;
    cmd.length = quint8(length);
    cmd.setWord(value);
    // The && binds tighter than the conditional, so S_OK needs both the lock and a successful
    // write.
    return lock.isLocked() && m_transport->writeRegister(cmd) ? S_OK : E_FAIL;
}

// Returns 1 or 0 rather than an HRESULT, so callers test it as a truth value. The first call to
// any of these functions creates the shared channel.
int openChannel()
{
    return DeviceChannel::instance().open();
}

void closeChannel()
{
    DeviceChannel::instance().close();
}

void configureI2c(int mode, int fast)
{
    DeviceChannel::instance().configureI2c(mode, fast);
}

HRESULT i2cRead(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                quint8 *data)
{
    return DeviceChannel::instance().i2cRead(address, registerLength, registerBytes, dataLength, data);
}

HRESULT i2cWrite(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                 const quint8 *data)
{
    return DeviceChannel::instance().i2cWrite(address, registerLength, registerBytes, dataLength, data);
}

HRESULT readChipRegister(quint8 reg, int length, quint32 *value)
{
    return DeviceChannel::instance().readChipRegister(reg, length, value);
}

HRESULT writeChipRegister(quint8 reg, int length, quint32 value)
{
    return DeviceChannel::instance().writeChipRegister(reg, length, value);
}
