#include "platform/video/framedecoder.h"
#include "guardedbytes.h"
#include "testframes.h"

#include <QTest>

#include <linux/videodev2.h>

using namespace TestFrames;
using video::FrameDecoder;

Q_DECLARE_METATYPE(quint32)


class TestFrameDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decodesBottomUpBgr_data();
    void decodesBottomUpBgr();
    void shortFramesAreRefused_data();
    void shortFramesAreRefused();
    void oddWidthsReadNoFurther_data();
    void oddWidthsReadNoFurther();
    void jpegOfAnotherSizeIsRefused();
    void corruptJpegIsRefused();
    void damagedJpegFrames_data();
    void damagedJpegFrames();
    void damagedJpegSpoilsNoLaterFrame_data();
    void damagedJpegSpoilsNoLaterFrame();
    void unknownFormats();
    void preferences();
};

void TestFrameDecoder::decodesBottomUpBgr_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance"); // mean channel difference allowed
    QTest::newRow("mjpeg 1920x1080") << "mjpeg" << QSize(1920, 1080) << 4;
    QTest::newRow("mjpeg 2592x1944") << "mjpeg" << QSize(2592, 1944) << 4;
    QTest::newRow("mjpeg 642x482, padded rows") << "mjpeg" << QSize(642, 482) << 4;
    QTest::newRow("yuyv 640x480") << "yuyv" << QSize(640, 480) << 4;
    QTest::newRow("yuyv padded source rows") << "yuyv padded" << QSize(642, 37) << 4;
    QTest::newRow("nv12 640x480") << "nv12" << QSize(640, 480) << 4;
    // libv4lconvert takes YUV as full range, libyuv (which made the frame) as video range.
    QTest::newRow("uyvy via v4lconvert") << "uyvy" << QSize(320, 240) << 16;
    QTest::newRow("rgb24 via v4lconvert") << "rgb24" << QSize(321, 241) << 0;
}

void TestFrameDecoder::decodesBottomUpBgr()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    const QImage page = markedPage(size.width(), size.height());
    const Encoded e = encode(kind, page);
    FrameDecoder decoder;
    QVERIFY(decoder.configure(e.fourcc, size.width(), size.height(), e.bytesPerLine, e.bytes.size()));
    QByteArray out(int(video::bgrFrameBytes(size.width(), size.height())), '\x55');
    QVERIFY(decoder.decode(reinterpret_cast<const uchar *>(e.bytes.constData()), size_t(e.bytes.size()),
                           reinterpret_cast<uchar *>(out.data())));
    const QImage got = fromBottomUpBgr(reinterpret_cast<const uchar *>(out.constData()), size.width(), size.height());
    QVERIFY(near(got.pixelColor(markCentre(size.width(), size.height(), 0)), Qt::red));
    QVERIFY(near(got.pixelColor(markCentre(size.width(), size.height(), 1)), Qt::green));
    QVERIFY(near(got.pixelColor(markCentre(size.width(), size.height(), 2)), Qt::blue));
    int worst = 0;
    double mean = 0;
    difference(got, page, &worst, &mean);
    QVERIFY2(mean <= tolerance, qPrintable(QString("mean difference %1").arg(mean)));
}

void TestFrameDecoder::shortFramesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("mjpeg") << "mjpeg";
    QTest::newRow("yuyv") << "yuyv";
    QTest::newRow("yuyv padded") << "yuyv padded";
    QTest::newRow("nv12") << "nv12";
    QTest::newRow("rgb24") << "rgb24";
}

// A frame cut short is dropped, never read past its end. The cut copy lives in a
// buffer of exactly its length, so a read beyond shows under a memory checker.
void TestFrameDecoder::shortFramesAreRefused()
{
    QFETCH(QString, kind);
    const QImage page = markedPage(64, 48);
    const Encoded e = encode(kind, page);
    FrameDecoder decoder;
    QVERIFY(decoder.configure(e.fourcc, 64, 48, e.bytesPerLine, kind == "mjpeg" ? 64 * 48 * 3 : e.bytes.size()));
    QByteArray out(int(video::bgrFrameBytes(64, 48)), '\0');
    // Padding after the last row is not needed; one byte of the row itself is.
    const int lastRowPadding = kind == "yuyv padded" ? e.bytesPerLine - 2 * 64 : 0;
    const int cut = kind == "mjpeg" ? 100 : e.bytes.size() - lastRowPadding - 1;
    std::vector<uchar> shortFrame(e.bytes.constData(), e.bytes.constData() + cut);
    QVERIFY(!decoder.decode(shortFrame.data(), shortFrame.size(), reinterpret_cast<uchar *>(out.data())));
    QVERIFY(!decoder.decode(shortFrame.data(), 0, reinterpret_cast<uchar *>(out.data())));
}

void TestFrameDecoder::oddWidthsReadNoFurther_data()
{
    QTest::addColumn<quint32>("fourcc");
    QTest::addColumn<int>("bytesPerLine");
    QTest::addColumn<int>("whole"); // the frame's bytes up to the end of what is read
    // 63 pixels wide: the last pixel still takes a whole pair, four bytes of YUYV and
    // two of NV12's interleaved chroma, one or two bytes past 2 x 63 or 63.
    QTest::newRow("yuyv") << quint32(V4L2_PIX_FMT_YUYV) << 128 << 128 * 4;
    QTest::newRow("nv12") << quint32(V4L2_PIX_FMT_NV12) << 64 << 64 * 4 + 64 * 2;
}

// A frame one byte short of its last pixel pair is refused; the bytes end at an
// unreadable page, so reading that pair anyway crashes the test.
void TestFrameDecoder::oddWidthsReadNoFurther()
{
    QFETCH(quint32, fourcc);
    QFETCH(int, bytesPerLine);
    QFETCH(int, whole);
    const int w = 63, h = 4;
    FrameDecoder decoder;
    QVERIFY(decoder.configure(fourcc, w, h, bytesPerLine, whole));
    QByteArray out(int(video::bgrFrameBytes(w, h)), '\0');
    const GuardedBytes full(QByteArray(whole, '\x80'));
    const GuardedBytes cut(QByteArray(whole - 1, '\x80'));
    QVERIFY(full.isValid() && cut.isValid());
    QVERIFY(decoder.decode(reinterpret_cast<const uchar *>(full.bytes().constData()), size_t(whole),
                           reinterpret_cast<uchar *>(out.data())));
    QVERIFY(!decoder.decode(reinterpret_cast<const uchar *>(cut.bytes().constData()), size_t(whole - 1),
                            reinterpret_cast<uchar *>(out.data())));
}

void TestFrameDecoder::jpegOfAnotherSizeIsRefused()
{
    const QByteArray big = encodeJpeg(markedPage(128, 96));
    FrameDecoder decoder;
    QVERIFY(decoder.configure(V4L2_PIX_FMT_MJPEG, 64, 48, 0, 0));
    QByteArray out(int(video::bgrFrameBytes(64, 48)), '\0');
    QVERIFY(!decoder.decode(reinterpret_cast<const uchar *>(big.constData()), size_t(big.size()),
                            reinterpret_cast<uchar *>(out.data())));
}

void TestFrameDecoder::corruptJpegIsRefused()
{
    QByteArray junk(5000, '\xAB');
    FrameDecoder decoder;
    QVERIFY(decoder.configure(V4L2_PIX_FMT_MJPEG, 64, 48, 0, 0));
    QByteArray out(int(video::bgrFrameBytes(64, 48)), '\0');
    QVERIFY(!decoder.decode(reinterpret_cast<const uchar *>(junk.constData()), size_t(junk.size()),
                            reinterpret_cast<uchar *>(out.data())));
}

void TestFrameDecoder::damagedJpegFrames_data()
{
    const QByteArray whole = encodeJpeg(markedPage(640, 480));
    const int middle = whole.size() / 2;
    QByteArray markerInside = whole;
    markerInside.replace(middle, 2, QByteArray::fromHex("ffd9"));
    QByteArray strayBytes = whole;
    strayBytes.insert(whole.size() - 2, QByteArray(32, '\x11'));

    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("shown");
    // TurboJPEG decodes each of these with no more than a warning.
    QTest::newRow("cut at 50 %") << whole.left(middle) << false;
    QTest::newRow("end marker in the middle") << markerInside << false;
    QTest::newRow("stray bytes before the end marker") << strayBytes << true;
    QTest::newRow("zeros after the end marker") << whole + QByteArray(64, '\0') << true;
}

// Only a frame that decoded whole is shown: grey rows of a cut or broken frame would
// flash on screen, and could be frozen or saved.
void TestFrameDecoder::damagedJpegFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, shown);
    FrameDecoder decoder;
    QVERIFY(decoder.configure(V4L2_PIX_FMT_MJPEG, 640, 480, 0, 0));
    QByteArray out(int(video::bgrFrameBytes(640, 480)), '\0');
    QCOMPARE(decoder.decode(reinterpret_cast<const uchar *>(frame.constData()), size_t(frame.size()),
                            reinterpret_cast<uchar *>(out.data())),
             shown);
}

void TestFrameDecoder::damagedJpegSpoilsNoLaterFrame_data()
{
    const QByteArray whole = encodeJpeg(markedPage(64, 48));
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("junk after the start marker") << QByteArray::fromHex("ffd8ff") + QByteArray(500, '\x5a');
    QTest::newRow("cut in the header") << whole.left(40);
    QTest::newRow("cut in the scan") << whole.left(whole.size() / 2);
    QTest::newRow("another size") << encodeJpeg(markedPage(32, 24));
}

// A camera sends a damaged frame now and then; the frames after it must still show, on
// both ways out of the decoder.
void TestFrameDecoder::damagedJpegSpoilsNoLaterFrame()
{
    QFETCH(QByteArray, damaged);
    const QByteArray good = encodeJpeg(markedPage(64, 48));
    FrameDecoder decoder;
    QVERIFY(decoder.configure(V4L2_PIX_FMT_MJPEG, 64, 48, 0, 0));
    QByteArray out(int(video::bgrFrameBytes(64, 48)), '\0');
    QImage slot(64, 48, QImage::Format_RGB32);
    auto bytes = [](const QByteArray &b) { return reinterpret_cast<const uchar *>(b.constData()); };
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!decoder.decode(bytes(damaged), size_t(damaged.size()), reinterpret_cast<uchar *>(out.data())));
        QVERIFY(decoder.decode(bytes(good), size_t(good.size()), reinterpret_cast<uchar *>(out.data())));
        QVERIFY(!decoder.decodeBgra(bytes(damaged), size_t(damaged.size()), slot.bits(), slot.bytesPerLine()));
        QVERIFY(decoder.decodeBgra(bytes(good), size_t(good.size()), slot.bits(), slot.bytesPerLine()));
    }
    QVERIFY(near(slot.pixelColor(markCentre(64, 48, 0)), Qt::red));
}

void TestFrameDecoder::unknownFormats()
{
    FrameDecoder decoder;
    QVERIFY(!decoder.configure(V4L2_PIX_FMT_H264, 640, 480, 0, 0));
    QVERIFY(!FrameDecoder::canDecode(V4L2_PIX_FMT_H264));
    QVERIFY(!decoder.configure(V4L2_PIX_FMT_YUYV, 0, 480, 0, 0));
    QByteArray out(16, '\0');
    QVERIFY(!decoder.decode(reinterpret_cast<const uchar *>(out.constData()), 16, reinterpret_cast<uchar *>(out.data())));
}

void TestFrameDecoder::preferences()
{
    QVERIFY(FrameDecoder::preference(V4L2_PIX_FMT_MJPEG) > FrameDecoder::preference(V4L2_PIX_FMT_YUYV));
    QVERIFY(FrameDecoder::preference(V4L2_PIX_FMT_YUYV) > FrameDecoder::preference(V4L2_PIX_FMT_NV12));
    QVERIFY(FrameDecoder::preference(V4L2_PIX_FMT_NV12) > FrameDecoder::preference(V4L2_PIX_FMT_UYVY));
    QVERIFY(FrameDecoder::preference(V4L2_PIX_FMT_UYVY) > 0);
    QCOMPARE(FrameDecoder::preference(V4L2_PIX_FMT_H264), 0);
}

QTEST_GUILESS_MAIN(TestFrameDecoder)
#include "tst_framedecoder.moc"
