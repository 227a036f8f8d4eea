#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUuid>

#include "bridgemotors.h"

// The document camera's USB bridge chip, as the simulated HID and extension-unit devices
// reach it: chip registers (5 status, 6 I2C mode, 0x0A chip id, others plain storage) and
// an I2C bus with one device, the camera module at 0xBA. The module has a register file
// (the version registers among it) addressed by a pointer that a write without data sets,
// and the motor commands: a write of one command byte and one data byte.
//
// One per process (there is one simulated document camera, reachable two ways), guarded
// by its own mutex: any thread may call.
//
// Its register numbers, the module's address, the motor codes and the valid register
// lengths are written out here again on purpose, not taken from device/: the simulated
// chip is an independent check of the transports, so a wrong number on either side shows
// as a failing test instead of agreeing with itself.
class SimulatedBridge
{
public:
    static SimulatedBridge &instance();

    static constexpr quint8 StatusRegister = 0x05;
    static constexpr quint8 I2cErrorBit = 0x10;
    static constexpr quint8 ModeRegister = 0x06;
    static constexpr quint8 ChipIdRegister = 0x0A;
    static constexpr quint8 ModuleAddress = 0xBA;
    // What the simulated camera's descriptors say: its USB ids, the GUID of its bridge's
    // extension unit, and the USB device both side channels lead to.
    static constexpr quint16 VendorId = 0xEB1A;
    static constexpr quint16 ProductId = 0x2581;
    static const QUuid ExtensionUnitGuid;
    static QString usbDevice(const QString &model) { return QStringLiteral("simulated:") + model; }

    // Register value, `length` bytes of it (1, 2 or 4); false for another length.
    bool readRegister(quint8 reg, int length, quint32 *value);
    bool writeRegister(quint8 reg, int length, quint32 value);
    // An I2C write of `bytes` (first the module register, then data). False and the status
    // register's error bit when no device answers at `address`.
    bool i2cWrite(quint8 address, const QByteArray &bytes);
    // Reads `count` bytes from the module's register pointer on, advancing it.
    bool i2cRead(quint8 address, int count, QByteArray *data);

    // Unplugged (or the simulated camera unplugged): every access fails, as an unplugged
    // device's transfers do.
    void setUnplugged(bool unplugged);
    bool unplugged() const;
    BridgeMotors &motors() { return m_motors; }
    // The camera this bridge sits in; the simulated document camera attaches itself.
    void attachCamera(BridgeCamera *camera) { m_motors.attach(camera); }
    // Power-on state; for tests.
    void reset();

private:
    SimulatedBridge();
    void setI2cError(bool error); // m_mutex held
    bool unpluggedNow() const;    // m_mutex held
    void runCommand(quint8 code); // m_mutex held

    mutable QMutex m_mutex;
    quint32 m_registers[256];
    quint8 m_module[256];
    quint8 m_pointer = 0;
    bool m_unplugged = false;
    BridgeMotors m_motors;
};
