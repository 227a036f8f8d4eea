#pragma once

// Stand-ins for the device channel's platform seams: a bridge that answers the HID
// reports, extension-unit controls and property calls from a small register file and
// logs every byte it sees, the backends that offer it, and a system seam that records
// the installation steps.

#include "device/bridgematch.h"
#include "platform/hid/hidbackend.h"
#include "platform/ks/ksbackend.h"
#include "platform/system/systemseam.h"
#include "platform/uvcxu/xubackend.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

namespace fake {

inline QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// A HID interface of the document camera (its ids) offering `reports`, on `usbDevice`.
inline hid::HidInterfaceInfo docCamHid(const QString &path, const QVector<quint8> &reports = {0x87, 0x93},
                                       const QString &usbDevice = QString())
{
    return {path, reports, BridgeMatch::VendorId, BridgeMatch::ProductId, usbDevice};
}

// A video input of the document camera whose extension unit is the bridge's.
inline uvcxu::VideoInputInfo docCamXu(const QString &path, int nodeCount = 4, int unitId = 2,
                                      const QString &usbDevice = QString())
{
    uvcxu::VideoInputInfo info;
    info.path = path;
    info.nodeCount = nodeCount;
    info.extensionUnitId = unitId;
    info.extensionUnitGuid = BridgeMatch::ExtensionUnitGuid;
    info.vendorId = BridgeMatch::VendorId;
    info.productId = BridgeMatch::ProductId;
    info.usbDevice = usbDevice;
    return info;
}

// What every fake device answers from: chip registers and the bytes of the next I2C read.
struct BridgeState
{
    QMap<quint8, quint32> registers;
    QByteArray i2cReadData;
    QStringList log;
    // Fault injection: the n-th call (1-based) of the device fails; 0 never.
    int failCall = 0;
    int calls = 0;
    // A get returns one byte less than asked.
    bool shortAnswer = false;
    bool gone = false;
    // Extension-unit control lengths by selector (UVC GET_LEN), and how often each was
    // asked for. A set or get of any other size fails, as uvcvideo's ENOBUFS does.
    QMap<quint8, int> controlLengths = {{1, 1}, {2, 4}, {3, 6}, {4, 8}, {5, 16}};
    QMap<quint8, int> lengthQueries;

    bool nextCallFails()
    {
        ++calls;
        return gone || (failCall > 0 && calls == failCall);
    }
};

class HidDevice : public hid::HidDevice
{
public:
    explicit HidDevice(BridgeState *state) : m_state(state) {}

    bool setFeature(const QByteArray &report) override
    {
        m_state->log << QStringLiteral("set ") + hex(report);
        if (m_state->nextCallFails())
            return false;
        if (quint8(report[0]) == 0x87)
            m_command = report;
        return true;
    }
    bool getFeature(QByteArray *report) override
    {
        m_state->log << QStringLiteral("get %1 size %2").arg(quint8(report->at(0)), 2, 16, QLatin1Char('0')).arg(report->size());
        if (m_state->nextCallFails())
            return false;
        QByteArray answer(report->size(), '\0');
        answer[0] = report->at(0);
        if (m_command.size() == 5 && m_command.at(1) == 0x00) {
            const quint32 v = m_state->registers.value(quint8(m_command[2]));
            for (int i = 0; i < 4; ++i)
                answer[1 + i] = char(v >> (8 * i));
        } else if (m_command.size() == 5 && m_command.at(1) == 0x02) {
            answer.replace(1, m_state->i2cReadData.size(), m_state->i2cReadData);
            answer.truncate(report->size());
        }
        if (m_state->shortAnswer)
            answer.chop(1);
        *report = answer;
        return true;
    }

private:
    BridgeState *m_state;
    QByteArray m_command;
};

class HidBackend : public hid::HidBackend
{
public:
    QVector<hid::HidInterfaceInfo> list;
    bool walkFails = false;
    QStringList unopenable;
    QStringList opened;
    BridgeState *state = nullptr;

    bool interfaces(QVector<hid::HidInterfaceInfo> *out) override
    {
        if (walkFails)
            return false;
        *out += list;
        return true;
    }
    std::unique_ptr<hid::HidDevice> open(const QString &path) override
    {
        opened << path;
        if (unopenable.contains(path))
            return nullptr;
        return std::make_unique<HidDevice>(state);
    }
};

class ExtensionUnit : public uvcxu::ExtensionUnit
{
public:
    ExtensionUnit(BridgeState *state, bool present) : m_state(state), m_present(present) {}

    bool probe(bool *present) override
    {
        m_state->log << QStringLiteral("probe");
        *present = m_present;
        return true;
    }
    bool controlLength(quint8 selector, int *length) override
    {
        ++m_state->lengthQueries[selector];
        if (m_state->gone || !m_state->controlLengths.contains(selector))
            return false;
        *length = m_state->controlLengths[selector];
        return true;
    }
    bool setControl(quint8 selector, const QByteArray &bytes) override
    {
        m_state->log << QStringLiteral("set %1: %2").arg(selector).arg(hex(bytes));
        if (m_state->nextCallFails() || !sizeFits(selector, bytes.size()))
            return false;
        if (selector == 2)
            m_register = quint8(bytes[0]);
        return true;
    }
    bool getControl(quint8 selector, int length, QByteArray *out) override
    {
        m_state->log << QStringLiteral("get %1: %2 bytes").arg(selector).arg(length);
        if (m_state->nextCallFails() || !sizeFits(selector, length))
            return false;
        QByteArray answer(length, '\0');
        if (selector == 2) {
            const quint32 v = m_state->registers.value(m_register);
            for (int i = 0; i < length && i < 4; ++i)
                answer[i] = char(v >> (8 * i));
        } else if (selector == 4) {
            answer.replace(0, qMin(length, m_state->i2cReadData.size()), m_state->i2cReadData.left(length));
        }
        if (m_state->shortAnswer)
            answer.chop(1);
        *out = answer;
        return true;
    }
    void close() override { m_state->log << QStringLiteral("close"); }

private:
    bool sizeFits(quint8 selector, int size)
    {
        if (size == m_state->controlLengths.value(selector, -1))
            return true;
        m_state->log << QStringLiteral("ENOBUFS");
        return false;
    }

    BridgeState *m_state;
    bool m_present;
    quint8 m_register = 0;
};

class XuBackend : public uvcxu::XuBackend
{
public:
    QVector<uvcxu::VideoInputInfo> list;
    QStringList present; // paths whose bridge answers the probe
    QStringList opened;
    BridgeState *state = nullptr;

    QVector<uvcxu::VideoInputInfo> devices() override { return list; }
    std::unique_ptr<uvcxu::ExtensionUnit> open(const uvcxu::VideoInputInfo &device) override
    {
        opened << device.path;
        return std::make_unique<ExtensionUnit>(state, present.contains(device.path));
    }
};

// Answers a property call through `answer` (which may change the buffer); logs the buffer
// as it arrived.
class KsControl : public ks::KsControl
{
public:
    KsControl(BridgeState *state, std::function<bool(QByteArray *)> answer)
        : m_state(state), m_answer(std::move(answer))
    {
    }
    bool property(QByteArray *buffer) override
    {
        m_state->log << hex(*buffer);
        if (m_state->nextCallFails())
            return false;
        return m_answer ? m_answer(buffer) : true;
    }

private:
    BridgeState *m_state;
    std::function<bool(QByteArray *)> m_answer;
};

class KsBackend : public ks::KsBackend
{
public:
    int videoInputs = 0;
    int receivers = 0;
    // Which filters answer (category, index) -> answering; others refuse every call.
    std::function<bool(Category, int)> answers = [](Category, int) { return false; };
    std::function<bool(QByteArray *)> reply; // how an answering filter fills its buffer
    BridgeState *state = nullptr;
    QStringList asked;

    int filterCount(Category c) override { return c == VideoInput ? videoInputs : receivers; }
    std::unique_ptr<ks::KsControl> control(Category c, int index) override
    {
        asked << QStringLiteral("%1:%2").arg(c == VideoInput ? "video" : "receiver").arg(index);
        if (!answers(c, index))
            return std::make_unique<KsControl>(state, [](QByteArray *) { return false; });
        return std::make_unique<KsControl>(state, reply);
    }
};

class System : public SystemSeam
{
public:
    bool vista = true;
    bool typeRead = true;
    int type = 3; // limited
    bool elevatedRead = true;
    int elevated = 0;
    bool registered = true;
    unsigned version = 0x1000;
    QStringList existing;
    bool startSucceeds = true;
    QStringList log;

    bool isVistaOrLater() override { return vista; }
    bool elevationType(int *value) override
    {
        *value = type;
        return typeRead;
    }
    bool isElevated(int *value) override
    {
        *value = elevated;
        return elevatedRead;
    }
    bool registeredComponent(unsigned *v) override
    {
        log << QStringLiteral("query registration");
        *v = registered ? version : 0;
        return registered;
    }
    bool fileExists(const QString &path) override { return existing.contains(path); }
    void registerComponentInProcess(const QString &library) override { log << "register " + library; }
    bool startElevated(const QString &program) override
    {
        log << "runas " + program;
        return startSucceeds;
    }
    QString currentDirectory() override { return QStringLiteral("/opt/tolvane"); }
    void sleepMs(int ms) override { log << QStringLiteral("sleep %1").arg(ms); }
};

} // namespace fake
