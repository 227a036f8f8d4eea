// The bridge over the two kernel-streaming property sets: the buffer of every call.
#include "fakedevice.h"
#include "device/kspropertybuffer.h"
#include "device/propertysetatransport.h"
#include "device/propertysetbtransport.h"

#include <QtTest>

namespace {
// The set GUIDs as they lie in memory.
const char SetA[] = "fb8e5485c886574eb2fa802b1b86c2aa";
const char SetB[] = "4e4c6a84d876ec42a333121f365a4da8";

// Lowest byte first, whatever the host's byte order: 0x1005 becomes 05 10 00 00.
QByteArray le(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// The expected buffer: GUID, id, flags, three payload words (the third only in long
// buffers), payload bytes, zeros up to `size`.
QString buffer(const char *guid, quint32 id, quint32 flags, int size, quint32 w24, quint32 w28 = 0,
               quint32 w32 = 0, const QByteArray &bytes = QByteArray())
{
    // The GUID takes 16 bytes, so the id lies at 16, the flags at 20 and the first two payload
    // words at 24 and 28. That fills a short buffer of 32 bytes exactly.
    QByteArray b = QByteArray::fromHex(guid) + le(id) + le(flags) + le(w24) + le(w28);
    // In a long buffer the third word lies at 32 and the payload bytes start at 36, which leaves
    // 68 of the 104 bytes for them. For a short buffer both arguments are ignored.
    if (size > 32)
        b += le(w32) + bytes;
    b.append(QByteArray(size - b.size(), '\0'));
    return fake::hex(b);
}

// No options are set, since the expected buffers have no place for a stop flag: they carry
// address, counts and bytes only.
I2cTransfer transfer(quint16 address, const QByteArray &reg, const QByteArray &bytes, int count = 0)
{
    I2cTransfer t;
    t.address = address;
    t.registerBytes = reg;
    t.data = bytes;
    t.dataCount = count;
    return t;
}

// A filter that answers gets with `value` in word 24 and bytes from 36.
std::function<bool(QByteArray *)> answering(quint32 value, const QByteArray &bytes)
{
    // Captured by copy, because the filter runs long after the arguments of answering() are gone.
    return [=](QByteArray *b) {
        // Sets pass through unchanged and succeed; only a get is filled in.
        if (KsPropertyBuffer::word(*b, 20) == KsPropertyBuffer::Get) {
            KsPropertyBuffer::setWord(b, 24, value);
            // A 32-byte buffer ends before offset 36 and has no room for payload bytes.
            if (b->size() > 36)
                KsPropertyBuffer::setBytes(b, bytes);
        }
        return true;
    };
}
} // namespace

class TestPropertySetTransports : public QObject
{
    Q_OBJECT

private:
    fake::BridgeState state;

    // Resetting the state first gives each transport an empty log and no planned failure. The fake
    // keeps a pointer to the member, so a second call also clears the log of an earlier transport.
    template<typename T>
    std::unique_ptr<T> transportAnswering(quint32 value, const QByteArray &bytes = QByteArray())
    {
        state = fake::BridgeState();
        return std::make_unique<T>(std::make_unique<fake::KsControl>(&state, answering(value, bytes)));
    }

private slots:
    // The select word holds the register in its second byte and the length in its lowest: 0x0A and
    // 4 give 0x0A04.
    void setARegisterRead_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<quint32>("selectWord");
        QTest::newRow("1 byte") << 1 << 0x0A01u;
        QTest::newRow("2 bytes") << 2 << 0x0A02u;
        QTest::newRow("4 bytes") << 4 << 0x0A04u;
    }
    // Set A needs two calls: a set of 0x1005 selects register and length, then a get of 0x1006
    // brings the value in word 24. The logged get shows 0 there, as the log holds the buffer from
    // before the answer.
    void setARegisterRead()
    {
        QFETCH(int, length);
        QFETCH(quint32, selectWord);
        auto t = transportAnswering<PropertySetATransport>(0x25);
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = quint8(length);
        QVERIFY(t->readRegister(&cmd));
        QCOMPARE(cmd.word(), 0x25u);
        QCOMPARE(state.log, QStringList({buffer(SetA, 0x1005, 2, 32, selectWord), buffer(SetA, 0x1006, 1, 32, 0)}));
    }

    // Same selection as a read, but 0x1006 is then set instead of got, with the value in word 24.
    void setARegisterWrite()
    {
        auto t = transportAnswering<PropertySetATransport>(0);
        RegisterCommand cmd;
        cmd.reg = 0x06;
        cmd.length = 1;
        cmd.setWord(0x04);
        QVERIFY(t->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({buffer(SetA, 0x1005, 2, 32, 0x0601), buffer(SetA, 0x1006, 2, 32, 0x04)}));
    }

    // The set of 0x1029 carries the address, the number of register bytes, the number of bytes
    // wanted and the register bytes; both counts are 2 here. The get of 0x102A then returns the
    // data from offset 36.
    void setAI2cRead()
    {
        auto t = transportAnswering<PropertySetATransport>(0, QByteArray::fromHex("0a0b"));
        I2cTransfer x = transfer(0xA0, QByteArray::fromHex("1234"), QByteArray(), 2);
        QVERIFY(t->i2cRead(&x));
        QCOMPARE(x.data, QByteArray::fromHex("0a0b"));
        QCOMPARE(state.log, QStringList({buffer(SetA, 0x1029, 2, 104, 0xA0, 2, 2, QByteArray::fromHex("1234")),
                                         buffer(SetA, 0x102A, 1, 104, 0)}));
    }

    // A write needs no selection. Register byte and data go out joined as 53 00 with a count of 2,
    // and the third word is 0 because nothing is to be read.
    void setAI2cWrite()
    {
        auto t = transportAnswering<PropertySetATransport>(0);
        QVERIFY(t->i2cWrite(transfer(0xBA, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        QCOMPARE(state.log, QStringList({buffer(SetA, 0x102A, 2, 104, 0xBA, 2, 0, QByteArray::fromHex("5300"))}));
    }

    // Set B does it in one get that carries the question and returns the answer. 0xFF in the
    // address word stands for the chip's own registers, followed by one register byte and two
    // wanted bytes. The answer 34 12 is read low byte first as 0x1234.
    void setBRegisterRead()
    {
        auto t = transportAnswering<PropertySetBTransport>(0, QByteArray::fromHex("3412"));
        RegisterCommand cmd;
        cmd.reg = 0x0A;
        cmd.length = 2;
        QVERIFY(t->readRegister(&cmd));
        QCOMPARE(cmd.word(), 0x1234u);
        QCOMPARE(state.log, QStringList({buffer(SetB, 0x1036, 1, 104, 0xFF, 1, 2, QByteArray(1, 0x0A))}));
    }

    void setBRegisterWrite()
    {
        auto t = transportAnswering<PropertySetBTransport>(0);
        RegisterCommand cmd;
        cmd.reg = 0x06;
        cmd.length = 2;
        // Only the low two bytes go out, as 04 05. With the register byte in front the count is 3.
        cmd.setWord(0xFFFF0504);
        QVERIFY(t->writeRegister(cmd));
        QCOMPARE(state.log, QStringList({buffer(SetB, 0x1036, 2, 104, 0xFF, 3, 0, QByteArray::fromHex("060405"))}));
    }

    // The same single get as for a chip register, with the device's address in place of 0xFF.
    void setBI2cRead()
    {
        auto t = transportAnswering<PropertySetBTransport>(0, QByteArray::fromHex("77"));
        I2cTransfer x = transfer(0xBA, QByteArray(1, char(0xFE)), QByteArray(), 1);
        QVERIFY(t->i2cRead(&x));
        QCOMPARE(x.data, QByteArray::fromHex("77"));
        QCOMPARE(state.log, QStringList({buffer(SetB, 0x1036, 1, 104, 0xBA, 1, 1, QByteArray::fromHex("fe"))}));
    }

    void setBI2cWrite()
    {
        auto t = transportAnswering<PropertySetBTransport>(0);
        QVERIFY(t->i2cWrite(transfer(0xBA, QByteArray(1, 0x61), QByteArray(1, '\0'))));
        QCOMPARE(state.log, QStringList({buffer(SetB, 0x1036, 2, 104, 0xBA, 2, 0, QByteArray::fromHex("6100"))}));
    }

    void noRegisterFiveCheck()
    {
        // a filter whose register 5 would say "failed" is not asked
        auto t = transportAnswering<PropertySetBTransport>(0x10, QByteArray(1, 0x10));
        QVERIFY(t->i2cWrite(transfer(0xBA, QByteArray(1, 0x53), QByteArray(1, '\0'))));
        // One entry means the write alone: a status check would have added a second call.
        QCOMPARE(state.log.size(), 1);
    }

    // The second call of a set A read is the get, so the refusal hits after the selection
    // succeeded. Both calls are in the log, the refused one included.
    void refusedAndResizedCallsFail()
    {
        auto a = transportAnswering<PropertySetATransport>(0);
        state.failCall = 2;
        RegisterCommand cmd;
        QVERIFY(!a->readRegister(&cmd));
        QCOMPARE(state.log.size(), 2);

        // Clears the planned failure, so that what fails next is due to the shortened buffer.
        // Chopping 8 bytes leaves 96 of 104.
        state = fake::BridgeState();
        auto b = std::make_unique<PropertySetBTransport>(std::make_unique<fake::KsControl>(&state, [](QByteArray *x) {
            x->chop(8); // a driver that returned less than the buffer
            return true;
        }));
        I2cTransfer x = transfer(0xBA, QByteArray(1, 0x11), QByteArray(), 1);
        QVERIFY(!b->i2cRead(&x));
        QVERIFY(!b->i2cWrite(transfer(0xBA, QByteArray(60, 1), QByteArray(9, 2)))); // over 68 bytes
    }
};

QTEST_APPLESS_MAIN(TestPropertySetTransports)
#include "tst_propertysettransports.moc"
