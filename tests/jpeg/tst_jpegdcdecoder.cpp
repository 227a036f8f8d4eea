// The DC-only decode against TurboJPEG's own 1/8 decode of the same file, for the
// samplings, sizes and restart markers a baseline JPEG may have and for files Qt writes;
// and the pictures it must leave to the usual decode.

#include "jpeg/jpegdcdecoder.h"
#include "jpeg/jpegreader.h"

#include "exifjpeg.h"

#include <QPainter>
#include <QtTest>

#include <turbojpeg.h>

namespace {

// Gradients and soft shapes, as a photograph's blocks are: smooth enough that a
// block's mean and TurboJPEG's reduced block agree closely.
QImage scene(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(230, 190, 60));
    gradient.setColorAt(1, QColor(40, 90, 200));
    p.fillRect(image.rect(), gradient);
    // Integer division places the spot: for 203 × 141 its centre is (67, 70) and its radius 47.
    // The outer colour has alpha 0, so the spot fades into the gradient without a hard edge.
    QRadialGradient spot(size.width() / 3, size.height() / 2, size.height() / 3);
    spot.setColorAt(0, QColor(200, 40, 60));
    spot.setColorAt(1, QColor(200, 40, 60, 0));
    p.fillRect(image.rect(), spot);
    // The painter is ended before the image is returned, so that it no longer works on a picture
    // the caller already holds.
    p.end();
    return image;
}

// restart: TurboJPEG's TJ_RESTART ("2" rows, "4B" blocks), empty for none.
QByteArray turboJpeg(const QImage &picture, int sampling, int flags = 0, const QByteArray &restart = {})
{
    // RGB888 stores three bytes per pixel in the order TJPF_RGB reads. QImage pads each row to a
    // multiple of four bytes, so bytesPerLine() must be given as the pitch: 203 pixels take 609
    // bytes in a row of 612.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // TurboJPEG picks the restart interval up from the environment while it compresses. The
    // variable is removed again after the call, or the pictures encoded later would get restart
    // markers too.
    if (!restart.isEmpty())
        qputenv("TJ_RESTART", restart);
    tjhandle encoder = tjInitCompress();
    // A null buffer of size 0 makes TurboJPEG allocate the output itself, which is why it is
    // released with tjFree.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(encoder, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(),
                                   TJPF_RGB, &out, &size, sampling, 85, flags);
    qunsetenv("TJ_RESTART");
    // The bytes are copied before tjFree releases the buffer. A failed encode gives an empty
    // array, which likeTurboJpegEighth() reports before it decodes anything.
    const QByteArray bytes = failed ? QByteArray() : QByteArray(reinterpret_cast<const char *>(out), int(size));
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

// Returns the index of the marker's 0xFF byte, or -1 if the pair does not occur at or after from.
// It compares plain byte pairs and does not step from segment to segment, so the caller picks a
// start from which the first match is the wanted one.
int markerAt(const QByteArray &bytes, uchar marker, int from = 0)
{
    for (int i = from; i + 1 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == marker)
            return i;
    }
    return -1;
}

} // namespace

class tst_JpegDcDecoder : public QObject
{
    Q_OBJECT
private slots:
    void likeTurboJpegEighth_data();
    void likeTurboJpegEighth();
    void refused_data();
    void refused();
};

void tst_JpegDcDecoder::likeTurboJpegEighth_data()
{
    QTest::addColumn<QByteArray>("file");
    // At 1/8 this is 26 × 18 pixels, both sides rounded up (25.4 and 17.6), so the last column and
    // row come from blocks that the picture fills only in part.
    const QSize odd(203, 141); // neither a multiple of 8 nor of 16
    const QImage picture = scene(odd);
    QTest::newRow("4:4:4") << turboJpeg(picture, TJSAMP_444);
    QTest::newRow("4:2:2") << turboJpeg(picture, TJSAMP_422);
    QTest::newRow("4:2:0") << turboJpeg(picture, TJSAMP_420);
    QTest::newRow("4:4:0") << turboJpeg(picture, TJSAMP_440);
    QTest::newRow("grey") << turboJpeg(picture, TJSAMP_GRAY);
    QTest::newRow("multiples of 16") << turboJpeg(scene(QSize(256, 128)), TJSAMP_420);
    // A picture smaller than one block still gives one pixel.
    QTest::newRow("one block") << turboJpeg(scene(QSize(5, 3)), TJSAMP_444);
    // With 4:2:0 an MCU covers 16 × 16 pixels, so 203 × 141 has 13 MCUs in each of 9 rows, and 8
    // restart markers part the rows.
    QTest::newRow("restart every MCU row") << turboJpeg(picture, TJSAMP_420, 0, "1");
    // A row has 26 MCUs here, which 3 does not divide, so restarts also fall inside rows. The 468
    // MCUs make 156 intervals, and the marker numbers, which run from 0 to 7, wrap around many
    // times.
    QTest::newRow("restart every 3 MCUs, 4:4:4") << turboJpeg(picture, TJSAMP_444, 0, "3B");
    QTest::newRow("Qt's writer") << ExifJpeg::encode(picture, 85);
    QTest::newRow("Qt's writer, grey") << ExifJpeg::encode(picture.convertToFormat(QImage::Format_Grayscale8), 85);
    QTest::newRow("Qt's writer, quality 100") << ExifJpeg::encode(picture, 100);
}

// Each pixel is its block's mean, as in TurboJPEG's reduced decode; only 4:2:0 chroma,
// which TurboJPEG reduces to 2 × 2 per block and the DC decode interpolates between
// blocks, may differ a little: close on average, and nowhere far off.
void tst_JpegDcDecoder::likeTurboJpegEighth()
{
    QFETCH(QByteArray, file);
    QVERIFY(!file.isEmpty());
    const QImage expected = JpegReader::read(file, 8);
    const QImage decoded = JpegDcDecoder::decode(file);
    QVERIFY(!expected.isNull());
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.size(), expected.size());
    QCOMPARE(decoded.format(), QImage::Format_RGB32);
    qint64 sum[3] = {0, 0, 0};
    int worst = 0;
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            const QRgb a = decoded.pixel(x, y), b = expected.pixel(x, y);
            const int d[3] = {qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))};
            for (int c = 0; c < 3; ++c) {
                sum[c] += d[c];
                worst = qMax(worst, d[c]);
            }
        }
    }
    // A double keeps the division below from truncating. For 26 × 18 = 468 pixels the bound of 2.0
    // allows a channel a summed difference of 936.
    const double pixels = double(decoded.width()) * decoded.height();
    for (int c = 0; c < 3; ++c)
        QVERIFY2(sum[c] / pixels <= 2.0, qPrintable(QStringLiteral("channel %1: mean %2").arg(c).arg(sum[c] / pixels)));
    QVERIFY2(worst <= 24, qPrintable(QStringLiteral("worst %1").arg(worst)));
}

void tst_JpegDcDecoder::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    const QImage picture = scene(QSize(96, 64));
    const QByteArray baseline = turboJpeg(picture, TJSAMP_420);
    // Offsets from the frame marker: 2 and 3 hold the segment length, 4 the sample precision, 5
    // and 6 the height, 7 and 8 the width, 9 the component count, and 11 the first component's
    // sampling factors.
    const int frame = markerAt(baseline, 0xC0);
    QVERIFY(frame > 0);
    // Each call changes one byte in a fresh copy, so the rows do not affect each other.
    auto withByte = [&](int at, uchar value) {
        QByteArray bytes = baseline;
        bytes[at] = char(value);
        return bytes;
    };
    QTest::newRow("progressive") << turboJpeg(picture, TJSAMP_420, TJFLAG_PROGRESSIVE);
    QTest::newRow("12-bit samples") << withByte(frame + 4, 12);
    // Only the marker changes. The scan's data stays Huffman coded, so the marker alone tells this
    // file from the baseline one.
    QTest::newRow("arithmetic coding") << withByte(frame + 1, 0xC9);
    QTest::newRow("lossless") << withByte(frame + 1, 0xC3);
    // Both height bytes become 0. The length 1 is passed explicitly because "\0" read as a
    // terminated string is empty, and the replacement would then shorten the segment.
    QTest::newRow("height in a DNL marker") << withByte(frame + 5, 0).replace(frame + 6, 1, "\0", 1);
    // The high four bits are the horizontal factor and the low four the vertical one: 0x41 is 4
    // across and 1 down.
    QTest::newRow("sampling factor 4") << withByte(frame + 11, 0x41);
    // The four bytes of each RGBX pixel are passed as C, M, Y and K. The colours mean nothing;
    // what counts is a file with four components.
    const QByteArray cmyk = [&] {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGBX8888);
        tjhandle encoder = tjInitCompress();
        unsigned char *out = nullptr;
        unsigned long size = 0;
        tjCompress2(encoder, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_CMYK, &out,
                    &size, TJSAMP_444, 85, 0);
        const QByteArray bytes(reinterpret_cast<const char *>(out), int(size));
        tjFree(out);
        tjDestroy(encoder);
        return bytes;
    }();
    QTest::newRow("four components") << cmyk;
    const int scan = markerAt(baseline, 0xDA);
    // Keeps all headers and half of what follows: with the scan at 600 in a file of 2600 bytes,
    // the first 1600 remain.
    QTest::newRow("cut inside the scan") << baseline.left(scan + (baseline.size() - scan) / 2);
    QTest::newRow("cut before the scan") << baseline.left(scan);
    const QByteArray restarts = turboJpeg(picture, TJSAMP_420, 0, "1");
    // The search starts at the scan marker, so equal bytes in a header segment cannot match.
    // Inside the scan a data byte 0xFF is followed by a stuffed 0, so the pair found is a real
    // restart marker.
    const int firstRestart = markerAt(restarts, 0xD0, markerAt(restarts, 0xDA));
    QVERIFY(firstRestart > 0);
    QByteArray wrongRestart = restarts;
    // The first restart marker must carry number 0; here it carries 3.
    wrongRestart[firstRestart + 1] = char(0xD3);
    QTest::newRow("restart markers out of order") << wrongRestart;
    QTest::newRow("restart marker missing") << QByteArray(restarts).remove(firstRestart, 2);
    QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("empty") << QByteArray();
}

// Null, so that the caller decodes these the usual way.
void tst_JpegDcDecoder::refused()
{
    QFETCH(QByteArray, file);
    QVERIFY(JpegDcDecoder::decode(file).isNull());
}

QTEST_APPLESS_MAIN(tst_JpegDcDecoder)
#include "tst_jpegdcdecoder.moc"
