// The bridge over HID feature reports: the bytes of every access, the register-5 check,
// and failed or short reports.
#include "fakedevice.h"
#include "device/hidreports.h"
#include "device/hidtransport.h"

#include <QtTest>

namespace {
// A report of `size` bytes: the given bytes, then zeros, as the log shows it.
QString report(const QString &head, int size)
{
    // fromHex skips characters that are not hex digits, so a head may contain spaces: "93060234
    // 12" in registerWrite becomes the five bytes 93 06 02 34 12.
    QByteArray bytes = QByteArray::fromHex(head.toLatin1());
    // The head must not be longer than `size`. A five-byte head in a 41-byte report is followed by
    // 36 zeros.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return QStringLiteral("set ") + fake::hex(bytes);
}
QString data(const QString &head) { return report(head, 41); }
const QString GetData = QStringLiteral("get 93 size 41");
// The look at register 5 after each I2C transfer.
const QStringList StatusCheck = {QStringLiteral("set 87 00 05 01 00"), GetData};

// The address is fixed, so it turns up as the byte "ba" in the expected reports. `count` is for
// reads, where it says how many bytes to ask for; writes take their length from the two byte
// arrays.
I2cTransfer transfer(quint8 options, const QByteArray &reg, const QByteArray &bytes, int count = 0)
{
    I2cTransfer t;
    t.options = options;
    t.address = 0xBA;
    t.registerBytes = reg;
    t.data = bytes;
    t.dataCount = count;
    return t;
}
} // namespace

class TestHidTransport : public QObject
{
    Q_OBJECT

private:
    // The fake device gets a pointer to this state. Members are destroyed in reverse order, so
    // declaring the state first keeps it alive until the transport is gone.
    fake::BridgeState state;
    std::unique_ptr<HidTransport> transport;

private slots:
    void init()
    {
        state = fake::BridgeState();
        transport = std::make_unique<HidTransport>(std::make_unique<fake::HidDevice>(&state));
    }

    void reportBuilders()
    {
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 2;
        cmd.setWord(0xBEEF);
        QCOMPARE(fake::hex(HidReports::registerReadCommand(cmd)), QStringLiteral("87 00 0a 02 00"));
        // Ten digits and 72 zeros make 82 hex digits, the 41 bytes of a data report. The word goes
        // out low byte first, so 0xBEEF becomes ef be.
        QCOMPARE(HidReports::registerWriteData(cmd).toHex(), QByteArray("930a02efbe").append(72, '0'));
        QCOMPARE(fake::hex(HidReports::i2cReadCommand(0xBA, 6)), QStringLiteral("87 02 ba 06 01"));
        QCOMPARE(HidReports::dataReport().size(), 41);
    }

    // The command names register and length, and a get of the data report brings the value. The
    // log ends there: the look at register 5 follows I2C transfers, not plain register accesses.
    void registerRead()
    {
        state.registers[0x0A] = 0x44332211;
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 4;
        QVERIFY(transport->readRegister(&cmd));
        QCOMPARE(cmd.word(), 0x44332211u);
        QCOMPARE(state.log, QStringList({QStringLiteral("set 87 00 0a 04 00"), GetData}));
    }

    void registerWrite()
    {
        RegisterCommand cmd;
        cmd.reg = 0x06;
        cmd.length = 2;
        cmd.setWord(0xAABB1234); // only two bytes go out
        QVERIFY(transport->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({QStringLiteral("set 87 01 00 00 00"), data("93060234 12")}));
    }

    void i2cWrite_data()
    {
        QTest::addColumn<quint8>("options");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dataReport");
        // register byte 0x53 and data 0x00: the flag is 1 because data follows
        QTest::newRow("motor command") << quint8(0x11) << QByteArray(1, '\0') << "93ba02015300";
        // no data: the flag is the stop option
        QTest::newRow("no data, stop") << quint8(0x11) << QByteArray() << "93ba010153";
        // Only bit 0x10 of the options differs from the row above, and the fourth byte drops from
        // 1 to 0. The third byte counts register and data bytes together: 1 here, 2 for the motor
        // command.
        QTest::newRow("no data, no stop") << quint8(0x01) << QByteArray() << "93ba010053";
    }
    void i2cWrite()
    {
        QFETCH(quint8, options);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dataReport);
        QVERIFY(transport->i2cWrite(transfer(options, QByteArray(1, 0x53), bytes)));
        QCOMPARE(state.log, QStringList({QStringLiteral("set 87 03 00 00 00"), data(dataReport)}) + StatusCheck);
    }

    // The register bytes travel as a complete write with its own status check before the read
    // command goes out. That write has no data, so its flag comes from the stop option in 0x11:
    // ba, count 2, flag 1, then f0 f1.
    void i2cReadSendsRegisterBytesFirst()
    {
        state.i2cReadData = QByteArray::fromHex("2326");
        I2cTransfer t = transfer(0x11, QByteArray::fromHex("f0f1"), QByteArray(), 2);
        QVERIFY(transport->i2cRead(&t));
        QCOMPARE(t.data, QByteArray::fromHex("2326"));
        const QStringList expected = QStringList({QStringLiteral("set 87 03 00 00 00"), data("93ba0201f0f1")})
                                     + StatusCheck
                                     + QStringList({QStringLiteral("set 87 02 ba 02 01"), GetData})
                                     + StatusCheck;
        QCOMPARE(state.log, expected);
    }

    // With no register bytes the write phase is left out entirely, and the log starts with the
    // read command.
    void i2cReadWithoutRegisterBytes()
    {
        state.i2cReadData = QByteArray::fromHex("7f");
        I2cTransfer t = transfer(0x10, QByteArray(), QByteArray(), 1);
        QVERIFY(transport->i2cRead(&t));
        QCOMPARE(state.log, QStringList({QStringLiteral("set 87 02 ba 01 01"), GetData}) + StatusCheck);
    }

    // Only bit 0x10 of register 5 counts as an I2C error. 0xEF is every bit of the byte except
    // that one, so the last write must pass. A failed read also has to leave `data` empty.
    void statusRegisterErrorFailsTransfers()
    {
        state.registers[0x05] = 0x10;
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        I2cTransfer t = transfer(0x10, QByteArray(), QByteArray(), 1);
        QVERIFY(!transport->i2cRead(&t));
        QVERIFY(t.data.isEmpty());
        // other bits of register 5 are no failure
        state.registers[0x05] = 0xEF;
        QVERIFY(transport->i2cWrite(transfer(0x11, QByteArray(1, 0x53), QByteArray(1, '\0'))));
    }

    // A read with one register byte makes eight calls: pointer command, pointer data, status
    // command, status get, read command, read get, status command, status get. `failCall` counts
    // from 1 in that order, and 0 refuses none.
    void faults_data()
    {
        QTest::addColumn<int>("failCall");
        QTest::addColumn<bool>("shortAnswer");
        QTest::newRow("pointer command refused") << 1 << false;
        QTest::newRow("pointer data refused") << 2 << false;
        QTest::newRow("status read after pointer fails") << 4 << false;
        QTest::newRow("read command refused") << 5 << false;
        QTest::newRow("read data fails") << 6 << false;
        QTest::newRow("final status read fails") << 8 << false;
        QTest::newRow("short answers") << 0 << true;
    }
    void faults()
    {
        QFETCH(int, failCall);
        QFETCH(bool, shortAnswer);
        state.failCall = failCall;
        state.shortAnswer = shortAnswer;
        I2cTransfer t = transfer(0x11, QByteArray(1, char(0xF2)), QByteArray(), 1);
        QVERIFY(!transport->i2cRead(&t));
        // and the register reads fail the same way
        state.failCall = 0;
        // The refusal rows go on with a device that is gone, while the short-answer row keeps the
        // device and its short reports, so the register read has a reason to fail in both.
        state.gone = !shortAnswer;
        RegisterCommand cmd;
        QVERIFY(!transport->readRegister(&cmd));
    }

    // A data report has 41 bytes, of which four go to 93, address, count and flag. That leaves 37
    // for register and data bytes: 30 + 8 is one too many, 30 + 7 just fits. The empty log shows
    // that the limits are tested before the first report is sent.
    void oversizedTransfersAreRefusedBeforeSending()
    {
        QVERIFY(!transport->i2cWrite(transfer(0x11, QByteArray(30, 1), QByteArray(8, 2))));
        I2cTransfer t = transfer(0x10, QByteArray(), QByteArray(), 41);
        QVERIFY(!transport->i2cRead(&t));
        RegisterCommand cmd;
        cmd.length = 3;
        QVERIFY(!transport->readRegister(&cmd));
        QVERIFY(state.log.isEmpty());
        // 37 bytes fit one data report
        QVERIFY(transport->i2cWrite(transfer(0x11, QByteArray(30, 1), QByteArray(7, 2))));
    }
};

QTEST_APPLESS_MAIN(TestHidTransport)
#include "tst_hidtransport.moc"
