#pragma once

#include "channeltransport.h"
#include "shared/comresult.h"

#include <QString>

#include <memory>

class NamedMutex;
class SystemSeam;
namespace hid {
class HidBackend;
}
namespace uvcxu {
class XuBackend;
}
namespace ks {
class KsBackend;
}

// Where the channel looks for the bridge. The default is the machine's devices followed
// by the simulated ones; tests put fakes in.
struct ChannelSources
{
    hid::HidBackend *hid = nullptr;
    uvcxu::XuBackend *extensionUnit = nullptr;
    ks::KsBackend *propertySets = nullptr;
    SystemSeam *system = nullptr;

    static ChannelSources defaults();
};

// The side channel to the camera's bridge chip: one per process, shared by every caller.
// openChannel tries HID, the extension unit and the two property sets in that order and
// keeps the first that answers. Every register and I2C transfer runs under the named
// lock "Empia VideoClass HidClass Library" (1000 ms limit), which other processes using
// the same name respect too; so does each change of chip register 6 that a transfer
// needs. open() fails when the lock file cannot be opened.
//
// Threads: the GUI thread only.
class DeviceChannel
{
public:
    static const char MutexName[];
    static constexpr int MutexWaitMs = 1000;
    static constexpr quint16 EepromAddress = 0xA0;
    static constexpr quint8 ModeRegister = 0x06;
    static constexpr quint8 ModeBit = 0x04;
    static constexpr quint8 FastOption = 0x10;

    struct AddressOption
    {
        quint8 address = 0;
        quint8 option = 0;
    };

    static DeviceChannel &instance();

    // Closes the channel and takes these sources from now on.
    void setSources(const ChannelSources &sources);

    int open();
    void close();
    // The camera on screen lives on this USB device: the channel from now on prefers the
    // bridge node on the same device, and an open channel on another device is opened
    // again (see BridgeMatch). Empty forgets the camera.
    void pairWith(const QString &cameraUsbDevice);
    QString cameraUsbDevice() const { return m_cameraUsbDevice; }
    void configureI2c(int mode, int fast);
    HRESULT i2cRead(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                    quint8 *data);
    HRESULT i2cWrite(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                     const quint8 *data);
    HRESULT readChipRegister(quint8 reg, int length, quint32 *value);
    HRESULT writeChipRegister(quint8 reg, int length, quint32 value);

    bool connected() const { return m_connected; }
    ChannelTransport::Kind transport() const;
    quint8 i2cOption() const { return m_i2cOption; }
    AddressOption addressOption(int i) const { return m_addressOptions[i]; }

private:
    DeviceChannel();
    ~DeviceChannel();
    std::unique_ptr<ChannelTransport> discover();
    // Builds the record of one transfer; false for lengths the record cannot hold.
    bool buildTransfer(quint16 address, int registerLength, const quint8 *registerBytes,
                       int dataLength, I2cTransfer *t);
    // Takes the lock, sets the mode register as the transfer needs, runs it.
    HRESULT runTransfer(I2cTransfer *t, bool read);
    bool prepareModeRegister(const I2cTransfer &t);
    // Read-modify-write of chip register 6; the caller holds the lock.
    bool updateModeRegister(quint8 keepMask, quint8 setBits);

    ChannelSources m_sources;
    QString m_cameraUsbDevice;
    bool m_connected = false;
    std::unique_ptr<ChannelTransport> m_transport;
    std::unique_ptr<NamedMutex> m_mutex;
    quint8 m_i2cOption = 0;
    AddressOption m_addressOptions[4];
};

// The channel's operations as its callers know them. Results S_OK or E_FAIL; every one
// fails on a closed channel (configureI2c then does nothing).
int openChannel();
void closeChannel();
void configureI2c(int mode, int fast);
HRESULT i2cRead(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                quint8 *data);
HRESULT i2cWrite(quint16 address, int registerLength, const quint8 *registerBytes, int dataLength,
                 const quint8 *data);
HRESULT readChipRegister(quint8 reg, int length, quint32 *value);
HRESULT writeChipRegister(quint8 reg, int length, quint32 value);
