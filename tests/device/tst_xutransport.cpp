// The bridge over the extension unit: the controls of every access, control 1 set back
// after each, the register-5 check, and failing controls.
#include "fakedevice.h"
#include "device/xutransport.h"

#include <QtTest>

namespace {
const QString Idle = QStringLiteral("set 1: 01");
const QStringList StatusCheck = {QStringLiteral("set 1: 02"), QStringLiteral("set 2: 05 01"),
                                 QStringLiteral("get 2: 1 bytes"), Idle};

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
        transport.reset(); // its close belongs to the previous case
        state = fake::BridgeState();
        transport = std::make_unique<XuTransport>(std::make_unique<fake::ExtensionUnit>(&state, true));
    }

    void registerRead()
    {
        state.registers[0x0A] = 0x2581;
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 2;
        QVERIFY(transport->readRegister(&cmd));
        QCOMPARE(cmd.word(), 0x2581u);
        QCOMPARE(state.log, QStringList({"set 1: 02", "set 2: 0a 02", "get 2: 2 bytes", Idle}));
    }

    void registerWrite()
    {
        RegisterCommand cmd;
        cmd.reg = 0x06;
        cmd.length = 4;
        cmd.setWord(0x04030201);
        QVERIFY(transport->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({"set 1: 06", "set 3: 06 04 01 02 03 04", Idle}));
    }

    void i2cWrite()
    {
        QVERIFY(transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        QCOMPARE(state.log, QStringList({"set 1: 05", "set 5: ba 02 01 53 00", Idle}) + StatusCheck);
    }

    void i2cRead()
    {
        state.i2cReadData = QByteArray::fromHex("23");
        I2cTransfer t = transfer(0x10, QByteArray(1, char(0xF2)), QByteArray(), 1);
        QVERIFY(transport->i2cRead(&t));
        QCOMPARE(t.data, QByteArray::fromHex("23"));
        // the register byte first, as a write without data whose flag is the stop option
        const QStringList expected = QStringList({"set 1: 04", "set 5: ba 01 01 f2", Idle}) + StatusCheck
                                     + QStringList({"set 1: 03", "set 4: ba 01 01", "get 4: 1 bytes", Idle})
                                     + StatusCheck;
        QCOMPARE(state.log, expected);
    }

    void statusRegisterErrorFailsTransfers()
    {
        state.registers[0x05] = 0x10;
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(1, 0x55), QByteArray(1, '\0'))));
        I2cTransfer t = transfer(0x10, QByteArray(), QByteArray(), 1);
        QVERIFY(!transport->i2cRead(&t));
    }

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
        QCOMPARE(state.log.last(), Idle);
    }

    void failedAnnounceStopsTheAccess()
    {
        state.failCall = 1;
        RegisterCommand cmd;
        QVERIFY(!transport->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({"set 1: 03"}));
    }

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
