// The bridge over the extension unit: the controls of every access, control 1 set back
// after each, the register-5 check, and failing controls.
#include "fakedevice.h"
#include "device/xutransport.h"

#include <QtTest>

namespace {
// A set of `selector` as it goes out: its bytes padded with zeros to the control's
// length in the fake (1, 4, 6, 8 and 16 bytes for controls 1 to 5).
QString set(int selector, const char *bytes)
{
    // Index 0 is a filler, so that a selector from 1 to 5 can be used as the index directly.
    const int lengths[] = {0, 1, 4, 6, 8, 16};
    QByteArray b = QByteArray::fromHex(bytes);
    // The given bytes must fit the control. "0501" for control 2 becomes 05 01 00 00.
    b.append(QByteArray(lengths[selector] - b.size(), '\0'));
    return QStringLiteral("set %1: %2").arg(selector).arg(fake::hex(b));
}
// An access first writes to control 1 the number of meaningful bytes in the set that follows, 2
// for a register and its length, for example. This 01 puts it back afterwards.
const QString Idle = QStringLiteral("set 1: 01");
// A full register read of its own: announce two bytes, select register 5 with length 1, get
// control 2, back to idle.
const QStringList StatusCheck = {QStringLiteral("set 1: 02"), set(2, "0501"),
                                 QStringLiteral("get 2: 4 bytes"), Idle};

I2cTransfer transfer(quint8 options, const QByteArray &reg, const QByteArray &bytes, int count = 0)
{
    I2cTransfer t;
    t.options = options;
    t.address = 0x1BA; // only the low byte goes out
    t.registerBytes = reg;
    t.data = bytes;
    t.dataCount = count;
    return t;
}
} // namespace

class TestXuTransport : public QObject
{
    Q_OBJECT

private:
    fake::BridgeState state;
    std::unique_ptr<XuTransport> transport;

private slots:
    void init()
    {
        // The old transport's device points at `state`, so it has to go before the state is
        // cleared; otherwise what it does on closing would end up in the new case's log.
        transport.reset(); // its close belongs to the previous case
        state = fake::BridgeState();
        transport = std::make_unique<XuTransport>(std::make_unique<fake::ExtensionUnit>(&state, true));
    }

    // Control 2 serves both ways: the set names register 0x0A and length 2, and the get returns
    // the value. The get moves 4 bytes although only two are wanted.
    void registerRead()
    {
        state.registers[0x0A] = 0x2581;
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 2;
        QVERIFY(transport->readRegister(&cmd));
        QCOMPARE(cmd.word(), 0x2581u);
        QCOMPARE(state.log, QStringList({"set 1: 02", set(2, "0a02"), "get 2: 4 bytes", Idle}));
    }

    // Register, length and four value bytes, low byte first, make six, hence the 06 in control 1.
    // They fill control 3 completely, so there is no padding.
    void registerWrite()
    {
        RegisterCommand cmd;
        cmd.reg = 0x06;
        cmd.length = 4;
        cmd.setWord(0x04030201);
        QVERIFY(transport->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({"set 1: 06", set(3, "060401020304"), Idle}));
    }

    // Control 5 takes address, count, flag, register byte and data: ba 02 01 53 00. That makes
    // five bytes to announce, though the whole 16-byte control is sent.
    void i2cWrite()
    {
        QVERIFY(transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        QCOMPARE(state.log, QStringList({"set 1: 05", set(5, "ba02015300"), Idle}) + StatusCheck);
    }

    // Two accesses, each followed by idle and a status check. The write announces 4 bytes for
    // control 5, the read 3 for control 4: address, count and flag. The get returns 8 bytes, of
    // which one is kept.
    void i2cRead()
    {
        state.i2cReadData = QByteArray::fromHex("23");
        I2cTransfer t = transfer(0x10, QByteArray(1, char(0xF2)), QByteArray(), 1);
        QVERIFY(transport->i2cRead(&t));
        QCOMPARE(t.data, QByteArray::fromHex("23"));
        // the register byte first, as a write without data whose flag is the stop option
        const QStringList expected = QStringList({"set 1: 04", set(5, "ba0101f2"), Idle}) + StatusCheck
                                     + QStringList({"set 1: 03", set(4, "ba0101"), "get 4: 8 bytes", Idle})
                                     + StatusCheck;
        QCOMPARE(state.log, expected);
    }

    // uvcvideo moves a control only whole: the lengths are asked once, each transfer is
    // padded to its control's length, and a get keeps only what was asked for.
    void transfersMoveWholeControls_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<quint32>("value");
        QTest::newRow("one byte") << 1 << 0x7Bu;
        QTest::newRow("two bytes") << 2 << 0x2581u;
        QTest::newRow("four bytes") << 4 << 0x04030201u;
    }
    void transfersMoveWholeControls()
    {
        QFETCH(int, length);
        QFETCH(quint32, value);
        state.registers[0x0A] = 0xA5A5A5A5;
        RegisterCommand write;
        write.reg = 0x0A;
        write.length = quint8(length);
        write.setWord(value);
        QVERIFY(transport->writeRegister(write));
        // Entry 0 is the announcement and entry 1 the set. The texts are compared by size alone,
        // as equal length means an equal number of bytes.
        QCOMPARE(state.log.at(1).size(), set(3, "").size()); // control 3 whole
        // Stored directly, so the reads below do not depend on the write having worked.
        state.registers[0x0A] = value;
        // Reading twice shows that the length found the first time is used again: one query per
        // control must do for the write and both reads.
        for (int i = 0; i < 2; ++i) {
            RegisterCommand read;
            read.reg = 0x0A;
            read.length = quint8(length);
            QVERIFY(transport->readRegister(&read));
            QCOMPARE(read.word(), value);
        }
        QVERIFY(!state.log.contains("ENOBUFS"));
        for (quint8 selector : {1, 2, 3})
            QCOMPARE(state.lengthQueries.value(selector), 1);
    }

    void contentsLongerThanTheControlFail()
    {
        // Address, count, flag, register byte and data need five bytes, one more than this. The
        // access must fail before the set reaches the control, and control 1 is still put back.
        state.controlLengths[5] = 4; // too short for address, count, flag and two bytes
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        QVERIFY(!state.log.contains("ENOBUFS"));
        QCOMPARE(state.log.last(), Idle);
    }

    // The announcement has already gone out when the length of control 2 turns out to be unknown.
    // The log shows that control 2 itself is not touched and that control 1 returns to idle.
    void unknownLengthFailsTheAccess()
    {
        state.controlLengths.remove(2);
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 1;
        QVERIFY(!transport->readRegister(&cmd));
        QCOMPARE(state.log, QStringList({"set 1: 02", Idle}));
    }

    void statusRegisterErrorFailsTransfers()
    {
        state.registers[0x05] = 0x10;
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(1, 0x55), QByteArray(1, '\0'))));
        // Without register bytes there is no write before the read, so this failure comes from the
        // status check after the read itself.
        I2cTransfer t = transfer(0x10, QByteArray(), QByteArray(), 1);
        QVERIFY(!transport->i2cRead(&t));
    }

    // A register read makes four calls: announce, select, get, idle. The rows break the second,
    // the third, and the size of the answer; a refused first call has its own case below.
    void controlOneIsResetAfterAFailure_data()
    {
        QTest::addColumn<int>("failCall");
        QTest::addColumn<bool>("shortAnswer");
        QTest::newRow("select refused") << 2 << false;
        QTest::newRow("get refused") << 3 << false;
        QTest::newRow("short answer") << 0 << true;
    }
    void controlOneIsResetAfterAFailure()
    {
        QFETCH(int, failCall);
        QFETCH(bool, shortAnswer);
        state.failCall = failCall;
        state.shortAnswer = shortAnswer;
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        QVERIFY(!transport->readRegister(&cmd));
        // Left at another value, control 1 would still announce an access that has already failed.
        QCOMPARE(state.log.last(), Idle);
    }

    // If the announcement itself is refused, nothing follows it: no contents and no idle, since
    // control 1 never took the new value.
    void failedAnnounceStopsTheAccess()
    {
        state.failCall = 1;
        RegisterCommand cmd;
        QVERIFY(!transport->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({"set 1: 03"}));
    }

    // With the device gone, each of the four kinds of access has to report failure by its return
    // value.
    void vanishedDeviceFailsEverything()
    {
        state.gone = true;
        RegisterCommand cmd;
        QVERIFY(!transport->readRegister(&cmd));
        QVERIFY(!transport->writeRegister(cmd));
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        I2cTransfer t = transfer(0x10, QByteArray(1, 0x11), QByteArray(), 1);
        QVERIFY(!transport->i2cRead(&t));
    }
};

QTEST_APPLESS_MAIN(TestXuTransport)
#include "tst_xutransport.moc"
