/*
 * Simulates a bridge chip in memory, with its own registers and a camera module reached over I2C.
 * Register and I2C calls share one mutex and fail while the bridge is unplugged. An I2C write
 * either runs a motor command or sets the module's register pointer and stores data from there; a
 * read continues at that pointer. Each I2C transfer also leaves its outcome in a bit of the status
 * register.
 */
#include "simulatedbridge.h"

#include "bridgecamera.h"

#include <cstring>

namespace {
// The camera module's version registers: machine version (0xFE, 0xFF), 0x11, and the
// program version (0xF0..0xF2).
const struct {
    quint8 reg;
    quint8 value;
} VersionRegisters[] = {{0xFE, 0x02}, {0xFF, 0x15}, {0x11, 0x30},
                        {0xF0, 0x01}, {0xF1, 0x07}, {0xF2, 0x23}};

enum MotorCommand : quint8 { ZoomTele = 0x53, ZoomWide = 0x54, ZoomStop = 0x55, AutoFocus = 0x61 };

const quint32 ChipId = 0x2581;

bool validLength(int length)
{
    return length == 1 || length == 2 || length == 4;
}

quint32 lengthMask(int length)
{
    // One byte gives 0xFF and two give 0xFFFF; four is a case of its own because shifting a 32-bit
    // value by 32 is undefined.
    return length == 4 ? 0xFFFFFFFFu : (1u << (8 * length)) - 1;
}
} // namespace

const QUuid SimulatedBridge::ExtensionUnitGuid(QStringLiteral("{11737C14-24A7-4BB5-81A0-0D003813B0C4}"));

SimulatedBridge &SimulatedBridge::instance()
{
    static SimulatedBridge bridge;
    return bridge;
}

SimulatedBridge::SimulatedBridge()
{
    reset();
}

void SimulatedBridge::reset()
{
    {
        QMutexLocker lock(&m_mutex);
        std::memset(m_registers, 0, sizeof m_registers);
        std::memset(m_module, 0, sizeof m_module);
        m_registers[ChipIdRegister] = ChipId;
        for (const auto &v : VersionRegisters)
            m_module[v.reg] = v.value;
        m_pointer = 0;
        m_unplugged = false;
    }
    // Done after the block above has released the mutex, so the camera's stop call runs outside
    // it.
    m_motors.reset();
}

void SimulatedBridge::setUnplugged(bool unplugged)
{
    QMutexLocker lock(&m_mutex);
    m_unplugged = unplugged;
}

bool SimulatedBridge::unplugged() const
{
    QMutexLocker lock(&m_mutex);
    return unpluggedNow();
}

// Takes no lock itself: the caller must already hold m_mutex.
bool SimulatedBridge::unpluggedNow() const
{
    // The bridge sits in the camera: pulling the camera's cable takes it away too.
    const BridgeCamera *camera = m_motors.camera();
    return m_unplugged || (camera && camera->unplugged());
}

bool SimulatedBridge::readRegister(quint8 reg, int length, quint32 *value)
{
    QMutexLocker lock(&m_mutex);
    if (unpluggedNow() || !validLength(length))
        return false;
    *value = m_registers[reg] & lengthMask(length);
    return true;
}

bool SimulatedBridge::writeRegister(quint8 reg, int length, quint32 value)
{
    QMutexLocker lock(&m_mutex);
    if (unpluggedNow() || !validLength(length))
        return false;
    if (reg == ChipIdRegister)
        return true; // read-only
    const quint32 mask = lengthMask(length);
    // Bytes beyond the written length survive: with 0x11223344 stored, a one-byte write of 0xAB
    // leaves 0x112233AB.
    m_registers[reg] = (m_registers[reg] & ~mask) | (value & mask);
    return true;
}

// The caller holds m_mutex. A good transfer clears the bit again, so it tells only about the
// latest one.
void SimulatedBridge::setI2cError(bool error)
{
    if (error)
        m_registers[StatusRegister] |= I2cErrorBit;
    else
        m_registers[StatusRegister] &= ~quint32(I2cErrorBit);
}

bool SimulatedBridge::i2cWrite(quint8 address, const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    if (unpluggedNow())
        return false;
    const bool acknowledged = address == ModuleAddress && !bytes.isEmpty();
    setI2cError(!acknowledged);
    if (!acknowledged)
        return false;
    const quint8 reg = quint8(bytes[0]);
    // Only a write of exactly two bytes is a command, and its second byte is ignored. 0x53 alone
    // just sets the pointer, and 0x53 with two more bytes stores them at 0x53 and 0x54.
    if (bytes.size() == 2 && (reg == ZoomTele || reg == ZoomWide || reg == ZoomStop || reg == AutoFocus)) {
        runCommand(reg);
        return true;
    }
    m_pointer = reg;
    // Writing 0x20, 5, 6 stores at 0x20 and 0x21 and leaves the pointer at 0x22; the cast keeps
    // the index within 0 to 255.
    for (int i = 1; i < bytes.size(); ++i)
        m_module[quint8(m_pointer++)] = quint8(bytes[i]);
    return true;
}

bool SimulatedBridge::i2cRead(quint8 address, int count, QByteArray *data)
{
    QMutexLocker lock(&m_mutex);
    if (unpluggedNow())
        return false;
    const bool acknowledged = address == ModuleAddress && count > 0;
    setI2cError(!acknowledged);
    if (!acknowledged)
        return false;
    data->resize(count);
    // The pointer moves on with each byte: after a reset, writing just 0xF0 and then reading three
    // bytes yields 0x01, 0x07, 0x23.
    for (int i = 0; i < count; ++i)
        (*data)[i] = char(m_module[m_pointer++]);
    return true;
}

void SimulatedBridge::runCommand(quint8 code)
{
    // Called with m_mutex held, so the camera's motor calls are made under the bridge's lock.
    switch (code) {
    case ZoomTele:
        m_motors.startZoom(+1);
        break;
    case ZoomWide:
        m_motors.startZoom(-1);
        break;
    case ZoomStop:
        m_motors.stopZoom();
        break;
    case AutoFocus:
        m_motors.autoFocus();
        break;
    }
}
