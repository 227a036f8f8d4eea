// The report-descriptor walk that decides which HID interface is the bridge: feature
// report IDs, and truncated or malformed descriptors read safely.
#include "guardedbytes.h"
#include "platform/hid/hiddescriptorparser.h"

#include <QtTest>

using hid::HidDescriptorParser;

namespace {
// A vendor collection with a feature report per ID: Report ID, Report Count, Usage, Feature.
QByteArray feature(quint8 id) { return QByteArray::fromHex("85") + char(id) + QByteArray::fromHex("952809 02 b102"); }
// Wraps the body in a vendor usage page and an application collection, with a report size of 8
// bits that the body's items inherit. The closing c0 brings the depth back to zero. fromHex()
// skips the spaces.
QByteArray collection(const QByteArray &body)
{
    return QByteArray::fromHex("0600ff 0901 a101 7508") + body + QByteArray::fromHex("c0");
}
// A complete descriptor, so bytes appended to it stand at top level; several malformed rows rely
// on that.
const QByteArray Bridge = collection(feature(0x87) + feature(0x93));
} // namespace

class TestHidDescriptorParser : public QObject
{
    Q_OBJECT

private slots:
    void featureIds_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QVector<quint8>>("ids");
        QTest::newRow("the bridge") << Bridge << QVector<quint8>{0x87, 0x93};
        QTest::newRow("0x87 without 0x93") << collection(feature(0x87) + feature(0x01)) << QVector<quint8>{0x87, 0x01};
        // ID 0x93 is declared, but its main item is 81, an Input, so only 0x87 counts.
        QTest::newRow("0x93 as input only")
            << collection(feature(0x87) + QByteArray::fromHex("8593 9528 0902 8102")) << QVector<quint8>{0x87};
        QTest::newRow("output is not feature") << collection(QByteArray::fromHex("8593 9528 0902 9102"))
                                               << QVector<quint8>{};
        // Without a Report ID item the feature report is unnumbered and is listed as 0.
        QTest::newRow("no report IDs") << collection(QByteArray::fromHex("9504 0902 b102")) << QVector<quint8>{0};
        QTest::newRow("each ID once") << collection(feature(0x93) + feature(0x93)) << QVector<quint8>{0x93};
        // Push saves the state with ID 0x87, and 0x93 is then set and used. Pop brings 0x87 back
        // for the second feature, hence the order 0x93, 0x87.
        QTest::newRow("push and pop")
            << collection(QByteArray::fromHex("8587 a4 8593 0902 b102 b4 0902 b102")) << QVector<quint8>{0x93, 0x87};
        // The long item announces three data bytes, 85 93 b1. Read as short items they would look
        // like a Report ID 0x93 followed by a feature.
        QTest::newRow("long item skipped")
            << collection(QByteArray::fromHex("fe 03 10 85 93 b1") + feature(0x87)) << QVector<quint8>{0x87};
        // Prefix 87 is a Report ID with four data bytes, little-endian, so 87 00 00 00 is still
        // 0x87.
        QTest::newRow("four-byte items") << collection(QByteArray::fromHex("8787000000 0902 b3 02000000"))
                                         << QVector<quint8>{0x87};
        QTest::newRow("empty") << QByteArray() << QVector<quint8>{};
    }
    void featureIds()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QVector<quint8>, ids);
        GuardedBytes guarded(descriptor);
        QVERIFY(guarded.isValid());
        QVector<quint8> found;
        QVERIFY(HidDescriptorParser::featureReportIds(guarded.bytes(), &found));
        QCOMPARE(found, ids);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        // The prefix 06 announces two data bytes and one follows.
        QTest::newRow("item data cut off") << Bridge + QByteArray::fromHex("0600");
        QTest::newRow("four-byte item cut off") << Bridge + QByteArray::fromHex("27 ffff");
        QTest::newRow("long item header cut off") << Bridge + QByteArray::fromHex("fe 05");
        // Five data bytes are announced and two are there.
        QTest::newRow("long item data cut off") << Bridge + QByteArray::fromHex("fe 05 10 0102");
        QTest::newRow("report ID 0") << collection(feature(0x00));
        QTest::newRow("report ID without data") << collection(QByteArray::fromHex("84 0902 b102"));
        // The bytes 00 01 are little-endian 256; cut down to one byte they would pass for ID 0.
        QTest::newRow("report ID over 255") << collection(QByteArray::fromHex("86 0001 0902 b102"));
        QTest::newRow("pop without push") << collection(QByteArray::fromHex("b4") + feature(0x87));
        QTest::newRow("push too deep") << collection(QByteArray(17, char(0xa4)) + feature(0x87));
        QTest::newRow("end collection without collection") << Bridge + QByteArray::fromHex("c0");
        // The feature inside is complete; only the missing c0 makes the descriptor malformed.
        QTest::newRow("collection left open") << Bridge + QByteArray::fromHex("a101") + feature(0x01);
        // In 0c the type bits are 3, which HID reserves, and the size is 0.
        QTest::newRow("reserved item type") << collection(QByteArray::fromHex("0c") + feature(0x87));
        // The cut falls between two items, after 95 28, so no item is short; the collection that
        // stays open gives it away.
        QTest::newRow("cut in the middle") << Bridge.left(Bridge.size() - 5);
    }
    void malformed()
    {
        QFETCH(QByteArray, descriptor);
        GuardedBytes guarded(descriptor);
        QVERIFY(guarded.isValid());
        // Filled beforehand to show that failure empties the list. Many rows begin with the whole
        // bridge, so IDs found before the error must go as well.
        QVector<quint8> found{0x55};
        QVERIFY(!HidDescriptorParser::featureReportIds(guarded.bytes(), &found));
        QVERIFY(found.isEmpty());
    }

    void everyPrefixIsReadSafely()
    {
        // A long item between two collections puts cuts inside its header and its data as well as
        // inside short items.
        const QByteArray d = Bridge + QByteArray::fromHex("fe 04 10 01020304") + collection(feature(0x42));
        // Runs from the empty descriptor up to and including the whole one.
        for (int n = 0; n <= d.size(); ++n) {
            GuardedBytes guarded(d.left(n));
            QVector<quint8> found;
            const bool ok = HidDescriptorParser::featureReportIds(guarded.bytes(), &found);
            // only the whole or a cut between top-level collections reads as well-formed
            if (ok)
                QVERIFY(found.isEmpty() || found.contains(0x87));
        }
    }
};

QTEST_APPLESS_MAIN(TestHidDescriptorParser)
#include "tst_hiddescriptorparser.moc"
