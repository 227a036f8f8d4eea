// The extension unit found from a camera's raw USB descriptors: entities counted inside
// the VideoControl interface only, the first extension unit, bad descriptors read
// safely; and the sysfs walk over video nodes.
#include "guardedbytes.h"
#include "platform/uvcxu/uvcdescriptorparser.h"
#include "platform/uvcxu/uvcxubackend.h"

#include <QtTest>

using uvcxu::UvcDescriptorParser;

namespace {
// The length byte counts itself and the type byte, so a 7-byte body gives a descriptor that states
// 9. It is a single byte, so a body may have at most 253 bytes.
QByteArray desc(quint8 type, const QByteArray &body)
{
    return QByteArray(1, char(body.size() + 2)) + char(type) + body;
}
QByteArray interface(quint8 number, quint8 subclass)
{
    // After the number come alternate setting 0, one endpoint and class 0x0E (video). The subclass
    // then tells VideoControl (0x01) from VideoStreaming (0x02).
    return desc(0x04, QByteArray(1, char(number)) + QByteArray::fromHex("0001 0e") + char(subclass)
                          + QByteArray::fromHex("0000"));
}
// The result is 4 + extra bytes long. In an extension unit the 16 bytes after the ID are the GUID,
// so the 0x11 filler doubles as the GUID the tests expect.
QByteArray classSpecific(quint8 subtype, quint8 id, int extra)
{
    return desc(0x24, QByteArray(1, char(subtype)) + char(id) + QByteArray(extra, '\x11'));
}
// The configuration descriptor's body is all zeros, its total length field included, yet the tests
// expect the entities behind it to be found.
const QByteArray Head = desc(0x01, QByteArray(16, '\0')) + desc(0x02, QByteArray(7, '\0'))
                        + desc(0x0B, QByteArray::fromHex("000201 0e0300 00"));
// A header has the same descriptor type as the units and terminals but is no entity: the expected
// counts leave it out.
const QByteArray Header = classSpecific(0x01, 0x00, 9);
const QByteArray InputTerminal = classSpecific(0x02, 1, 14);
const QByteArray ProcessingUnit = classSpecific(0x05, 2, 7);
QByteArray extensionUnit(quint8 id) { return classSpecific(0x06, id, 20); }
const QByteArray OutputTerminal = classSpecific(0x03, 5, 5);
// The second descriptor has the output terminal's subtype, 0x03, but type 0x25 instead of 0x24, so
// it must not add to the count.
const QByteArray Endpoint = desc(0x05, QByteArray::fromHex("8303 1000 06")) + desc(0x25, QByteArray::fromHex("030010"));
// A streaming interface whose MJPEG format descriptor has the extension unit's subtype.
const QByteArray Streaming = interface(1, 0x02) + classSpecific(0x01, 1, 10) + classSpecific(0x06, 1, 9);

QByteArray camera(const QByteArray &entities)
{
    return Head + interface(0, 0x01) + Header + entities + Endpoint + Streaming;
}
// Built from the constants above during static initialisation, which runs in order of definition
// within a file, so it has to stay below all of them. It holds four entities, and its extension
// unit has ID 4.
const QByteArray DocCam = camera(InputTerminal + ProcessingUnit + extensionUnit(4) + OutputTerminal);
} // namespace

class TestUvcDescriptors : public QObject
{
    Q_OBJECT

private slots:
    // An interface number of -1 asks for no particular interface; an expected unit ID of -1 means
    // that no usable extension unit is found.
    void topology_data()
    {
        QTest::addColumn<QByteArray>("descriptors");
        QTest::addColumn<int>("interfaceNumber");
        QTest::addColumn<int>("entities");
        QTest::addColumn<int>("unitId");
        QTest::newRow("document camera") << DocCam << -1 << 4 << 4;
        QTest::newRow("by interface number") << DocCam << 0 << 4 << 4;
        QTest::newRow("three entities") << camera(InputTerminal + ProcessingUnit + OutputTerminal) << -1 << 3 << -1;
        QTest::newRow("five entities, first unit")
            << camera(InputTerminal + extensionUnit(3) + ProcessingUnit + extensionUnit(6) + OutputTerminal) << -1 << 5 << 3;
        // With 4 filler bytes the unit is 8 bytes long, too short for the GUID's 16: it still
        // counts as the fourth entity but yields no ID.
        QTest::newRow("short extension unit counts, has no GUID")
            << camera(InputTerminal + ProcessingUnit + classSpecific(0x06, 4, 4) + OutputTerminal) << -1 << 4 << -1;
        // The appended interface has its own three entities, so a result of 4 or 7 would show that
        // interface 0 was counted too.
        QTest::newRow("second VideoControl interface")
            << DocCam + interface(2, 0x01) + Header + InputTerminal + extensionUnit(9) + OutputTerminal << 2 << 3 << 9;
        QTest::newRow("no such interface") << DocCam << 7 << 0 << -1;
        // The last streaming descriptor is 13 bytes long and loses 3 of them. The control
        // interface was complete before that, so its result is kept.
        QTest::newRow("cut inside streaming: control part stands") << DocCam.left(DocCam.size() - 3) << -1 << 4 << 4;
    }
    void topology()
    {
        QFETCH(QByteArray, descriptors);
        QFETCH(int, interfaceNumber);
        QFETCH(int, entities);
        QFETCH(int, unitId);
        GuardedBytes guarded(descriptors);
        const UvcDescriptorParser::Topology t = UvcDescriptorParser::parse(guarded.bytes(), interfaceNumber);
        QCOMPARE(t.entityCount, entities);
        QCOMPARE(t.extensionUnitId, unitId);
        QCOMPARE(t.foundVideoControl, entities > 0);
        if (unitId >= 0)
            QCOMPARE(t.extensionUnitGuid, QByteArray(16, '\x11'));
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("descriptors");
        // The endpoint directly follows the output terminal, so this is the offset just past the
        // last entity.
        const int controlEnd = DocCam.indexOf(Endpoint);
        // Leaves 5 of the output terminal's 9 bytes. The three entities before it are intact, yet
        // the whole result is expected to be dropped.
        QTest::newRow("cut inside the control interface") << DocCam.left(controlEnd - 4);
        QTest::newRow("one byte left") << DocCam.left(controlEnd) + char(9);
        // A length of 0 would never move a reader forward, so a loop that trusted it would not
        // end.
        QTest::newRow("length 0") << DocCam.left(controlEnd - OutputTerminal.size()) + QByteArray(2, '\0');
        QTest::newRow("length 1") << DocCam.left(controlEnd - OutputTerminal.size()) + QByteArray::fromHex("0124");
        // States 255 bytes where only 4 remain.
        QTest::newRow("length past the end") << Head + interface(0, 0x01) + QByteArray::fromHex("ff24 0102");
    }
    void malformed()
    {
        QFETCH(QByteArray, descriptors);
        GuardedBytes guarded(descriptors);
        const UvcDescriptorParser::Topology t = UvcDescriptorParser::parse(guarded.bytes());
        QVERIFY(!t.foundVideoControl);
        QCOMPARE(t.entityCount, 0);
        QCOMPARE(t.extensionUnitId, -1);
    }

    void everyPrefixIsReadSafely()
    {
        for (int n = 0; n <= DocCam.size(); ++n) {
            GuardedBytes guarded(DocCam.left(n));
            const UvcDescriptorParser::Topology t = UvcDescriptorParser::parse(guarded.bytes());
            // Only an upper bound holds for every prefix: one that ends between two entities may
            // give a smaller count, and a damaged one gives none.
            QVERIFY(t.entityCount <= 4);
        }
    }

    void sysfsWalk()
    {
        QTemporaryDir dir;
        const QString sysfs = dir.path() + QStringLiteral("/video4linux");
        const QString usb = dir.path() + QStringLiteral("/usb1/1-1");
        QVERIFY(QDir().mkpath(usb + QStringLiteral("/1-1:1.0")));
        QFile d(usb + QStringLiteral("/descriptors"));
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write(DocCam);
        // Closing flushes the buffered bytes to disk, where the backend reads them through its own
        // handle.
        d.close();
        for (const char *id : {"idVendor", "idProduct"}) {
            QFile f(usb + '/' + id);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(qstrcmp(id, "idVendor") == 0 ? "eb1a\n" : "2581\n");
        }
        QFile number(usb + QStringLiteral("/1-1:1.0/bInterfaceNumber"));
        QVERIFY(number.open(QIODevice::WriteOnly));
        number.write("00\n");
        number.close();
        // video10 and video1 sit on the camera (capture and metadata node), video2 on no USB device
        for (const QString &node : {QStringLiteral("video10"), QStringLiteral("video1"), QStringLiteral("video2")}) {
            QVERIFY(QDir().mkpath(sysfs + '/' + node));
            QFile index(sysfs + '/' + node + QStringLiteral("/index"));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write(node == QLatin1String("video1") ? "1\n" : "0\n");
        }
        // As in sysfs, the link leads to the interface's directory, while the descriptors and the
        // IDs lie one level up, in the device's.
        QVERIFY(QFile::link(usb + QStringLiteral("/1-1:1.0"), sysfs + QStringLiteral("/video10/device")));
        QVERIFY(QFile::link(usb + QStringLiteral("/1-1:1.0"), sysfs + QStringLiteral("/video1/device")));

        uvcxu::UvcXuBackend backend(sysfs, QStringLiteral("/devroot"));
        const QVector<uvcxu::VideoInputInfo> devices = backend.devices();
        // Only video10 remains: video1 has index 1, and video2 has no device link.
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices[0].path, QStringLiteral("/devroot/video10"));
        // This is the entity count from the descriptors, not the number of video nodes.
        QCOMPARE(devices[0].nodeCount, 4);
        QCOMPARE(devices[0].extensionUnitId, 4);
        QCOMPARE(devices[0].extensionUnitGuid, UvcDescriptorParser::guid(QByteArray(16, '\x11')));
        QCOMPARE(devices[0].vendorId, quint16(0xEB1A));
        QCOMPARE(devices[0].productId, quint16(0x2581));
        // Compared in canonical form, because the temporary directory's own path may contain
        // symbolic links.
        QCOMPARE(devices[0].usbDevice, QFileInfo(usb).canonicalFilePath());
        QVERIFY(!backend.open(devices[0])); // no such node
    }

    // guidExtensionCode lies in memory as Windows keeps a GUID: its first three fields
    // least significant byte first.
    void guidByteOrder()
    {
        const QByteArray bytes = QByteArray::fromHex("147c7311 a724 b54b 81a0 0d003813b0c4");
        // The bytes 14 7c 73 11 become 11737C14, a7 24 becomes 24A7 and b5 4b becomes 4BB5; the
        // last eight keep their order.
        QCOMPARE(UvcDescriptorParser::guid(bytes), QUuid(QStringLiteral("{11737C14-24A7-4BB5-81A0-0D003813B0C4}")));
        QVERIFY(UvcDescriptorParser::guid(bytes.left(15)).isNull());
    }
};

QTEST_APPLESS_MAIN(TestUvcDescriptors)
#include "tst_uvcdescriptors.moc"
