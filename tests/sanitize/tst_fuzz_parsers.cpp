// Mutated inputs for the parsers of bytes that come from outside: the picture-set
// message (any UDP sender), a HID report descriptor and a USB device's raw descriptors
// (any device plugged in), a JPEG's headers and EXIF block and its scan decoded for
// DC coefficients (any picture file). Run under AddressSanitizer and UndefinedBehaviorSanitizer: a
// read past the input or an overflow ends the run; the checks here are the parsers'
// own promises.
#include "compare/picturesetmessage.h"
#include "fuzzinput.h"
#include "jpeg/jpegdcdecoder.h"
#include "jpeg/jpegheader.h"
#include "mutator.h"
#include "platform/hid/hiddescriptorparser.h"
#include "platform/uvcxu/uvcdescriptorparser.h"

#include <QSet>
#include <QTest>

namespace {
const int Inputs = 20000;
QVector<QByteArray> corpus(const char *name)
{
    return Mutator::corpus(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/data/fuzz/") + name);
}
} // namespace

class TestFuzzParsers : public QObject
{
    Q_OBJECT

private slots:
    void pictureSetMessage()
    {
        Mutator mutator(corpus("pictureset"));
        QVERIFY(!corpus("pictureset").isEmpty());
        int sets = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            // The sender's bytes as the receiver reads them, UTF-8 or not.
            const QString text = QString::fromUtf8(input.bytes());
            PictureSetMessage::isActivate(text);
            if (!PictureSetMessage::isPictureSet(text))
                continue;
            ++sets;
            const QStringList fields = PictureSetMessage::fields(text);
            QCOMPARE(fields.size(), int(PictureSetMessage::FieldCount));
            for (const QString &field : fields) {
                QVERIFY(field.size() <= text.size());
                if (field.contains(QChar(0)))
                    QVERIFY(!PictureSetMessage::canBePath(field));
            }
            const int n = PictureSetMessage::countFiles(fields);
            QVERIFY(n >= 0 && n <= PictureSetMessage::FieldCount);
            const int mode = PictureSetMessage::splitModeFor(n);
            QVERIFY(mode >= 0 && mode <= 7);
        }
        qInfo("%d inputs, %d picture sets", mutator.count(), sets);
    }

    void hidReportDescriptor()
    {
        Mutator mutator(corpus("hid"));
        int accepted = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            QVector<quint8> ids{0x42};
            const bool ok = hid::HidDescriptorParser::featureReportIds(input.bytes(), &ids);
            if (!ok)
                QVERIFY(ids.isEmpty());
            QCOMPARE(QSet<quint8>(ids.begin(), ids.end()).size(), ids.size()); // each ID once
            accepted += ok;
        }
        qInfo("%d inputs, %d accepted", mutator.count(), accepted);
    }

    void uvcDescriptors()
    {
        Mutator mutator(corpus("uvc"));
        int found = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            for (int interfaceNumber : {-1, 0, 1}) {
                const auto t = uvcxu::UvcDescriptorParser::parse(input.bytes(), interfaceNumber);
                QVERIFY(t.entityCount >= 0);
                if (!t.foundVideoControl) {
                    QCOMPARE(t.entityCount, 0);
                    QCOMPARE(t.extensionUnitId, -1);
                }
                if (t.extensionUnitId >= 0) {
                    QCOMPARE(t.extensionUnitGuid.size(), 16);
                    QVERIFY(!uvcxu::UvcDescriptorParser::guid(t.extensionUnitGuid).isNull()
                            || t.extensionUnitGuid == QByteArray(16, '\0'));
                }
                found += t.extensionUnitId >= 0;
            }
            uvcxu::UvcDescriptorParser::guid(input.bytes());
        }
        qInfo("%d inputs, %d extension units found", mutator.count(), found);
    }

    void jpegHeader()
    {
        Mutator mutator(corpus("exif"));
        int thumbnails = 0, turned = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            const JpegHeader header = JpegHeader::read(input.bytes());
            QVERIFY(!header.size.isValid() || !header.size.isEmpty());
            QVERIFY(header.exif.orientation >= 1 && header.exif.orientation <= 8);
            const QByteArray &thumbnail = header.exif.thumbnail;
            if (!thumbnail.isEmpty()) {
                QVERIFY(thumbnail.startsWith("\xFF\xD8"));
                QVERIFY(input.bytes().contains(thumbnail));
            }
            thumbnails += !thumbnail.isEmpty();
            turned += header.exif.orientation != 1;
        }
        qInfo("%d inputs, %d embedded thumbnails, %d turned", mutator.count(), thumbnails, turned);
    }

    // Baseline seeds of every sampling, with and without restart markers, and the
    // browser's picture seeds (Qt's writer, progressive): a decoded picture is 1/8 of the
    // frame the headers give, rounded up.
    void jpegDcDecoder()
    {
        Mutator mutator(corpus("dcjpeg") + corpus("pictures"));
        int decoded = 0;
        while (mutator.count() < Inputs) {
            const FuzzInput input(mutator.next());
            const QImage image = JpegDcDecoder::decode(input.bytes());
            if (image.isNull())
                continue;
            const QSize frame = JpegHeader::read(input.bytes()).size;
            QCOMPARE(image.size(), QSize((frame.width() + 7) / 8, (frame.height() + 7) / 8));
            QCOMPARE(image.format(), QImage::Format_RGB32);
            ++decoded;
        }
        qInfo("%d inputs, %d decoded", mutator.count(), decoded);
    }
};

QTEST_APPLESS_MAIN(TestFuzzParsers)
#include "tst_fuzz_parsers.moc"
