// The two ways a frame reaches the session end in the same pixels: a device decoding in
// place into the slot (the frame-sink route) and a bottom-up BGR24 buffer handed to
// BufferCB. Whatever the screen shows must not depend on which route a camera takes.

#include "capture/csamplegrabbercb.h"
#include "platform/video/framedecoder.h"
#include "testframes.h"

#include <QSignalSpy>
#include <QTest>

#include <linux/videodev2.h>

#include <cstring>

using namespace TestFrames;
using video::FrameDecoder;

namespace {
// Every byte of every row's pixels, the fourth (alpha) byte included.
bool sameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}
} // namespace

class TestFrameRoutes : public QObject
{
    Q_OBJECT

private slots:
    void identicalSlots_data();
    void identicalSlots();
    void frozenSessionTakesNoFrame();
    void failedDecodeKeepsTheNewestFrame();
    void otherSizeIsRefused();
};

void TestFrameRoutes::identicalSlots_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("mjpeg 4:2:2 2592x1944") << "mjpeg" << QSize(2592, 1944);
    QTest::newRow("mjpeg 4:2:2 odd 641x479") << "mjpeg" << QSize(641, 479);
    QTest::newRow("mjpeg 4:2:0 odd 99x37") << "mjpeg 4:2:0" << QSize(99, 37);
    QTest::newRow("yuyv 640x480, padded rows") << "yuyv padded" << QSize(640, 480);
    QTest::newRow("yuyv odd 63x9, padded rows") << "yuyv padded" << QSize(63, 9);
    QTest::newRow("yuyv odd 63x9") << "yuyv" << QSize(63, 9);
    QTest::newRow("nv12 640x480") << "nv12" << QSize(640, 480);
    QTest::newRow("nv12 odd 63x10") << "nv12" << QSize(63, 10);
    QTest::newRow("rgb24 via libv4lconvert, odd 321x241") << "rgb24" << QSize(321, 241);
}

void TestFrameRoutes::identicalSlots()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    const int w = size.width(), h = size.height();
    const QImage page = markedPage(w, h);
    const Encoded e = encode(kind, page);
    const uchar *src = reinterpret_cast<const uchar *>(e.bytes.constData());
    FrameDecoder decoder;
    QVERIFY(decoder.configure(e.fourcc, w, h, e.bytesPerLine, e.bytes.size()));

    // Bottom-up BGR24, then BufferCB.
    CSampleGrabberCB callback(CaptureVariant::Viewer);
    callback.session.width = w;
    callback.session.height = h;
    QByteArray bgr(int(video::bgrFrameBytes(w, h)), '\0');
    QVERIFY(decoder.decode(src, size_t(e.bytes.size()), reinterpret_cast<uchar *>(bgr.data())));
    QCOMPARE(callback.BufferCB(0, reinterpret_cast<const uchar *>(bgr.constData()), bgr.size()), S_OK);
    const QImage viaBuffer = callback.session.newestFrame().image;

    // Decoded in place into the slot.
    DSCameraSession session(CaptureVariant::Viewer);
    session.width = w;
    session.height = h;
    QSignalSpy frames(&session, &DSCameraSession::frame_in);
    const video::FrameTarget target = session.beginFrame(w, h);
    QVERIFY(target.bits);
    QCOMPARE(target.bytesPerLine, w * 4);
    std::memset(target.bits, 0x5A, size_t(target.bytesPerLine) * h); // no byte left unwritten
    QVERIFY(decoder.decodeBgra(src, size_t(e.bytes.size()), target.bits, target.bytesPerLine));
    session.endFrame(true);
    QCOMPARE(frames.count(), 1);
    const DSCameraSession::Frame direct = session.newestFrame();
    QCOMPARE(direct.slot, 0);

    QVERIFY(sameBytes(direct.image, viaBuffer));
    // And both are the page, upright, in true colours, opaque.
    QCOMPARE(direct.image.format(), QImage::Format_RGB32);
    for (int corner = 0; corner < 3; ++corner)
        QVERIFY(near(direct.image.pixelColor(markCentre(w, h, corner)),
                     corner == 0 ? Qt::red : corner == 1 ? Qt::green : Qt::blue));
    QCOMPARE(qAlpha(direct.image.pixel(w - 1, h - 1)), 255);
}

// Freeze drops a frame before it is decoded: the sink gives no target, and the slots
// keep the frozen picture.
void TestFrameRoutes::frozenSessionTakesNoFrame()
{
    DSCameraSession session(CaptureVariant::Viewer);
    session.width = 8;
    session.height = 4;
    QSignalSpy frames(&session, &DSCameraSession::frame_in);
    video::FrameTarget t = session.beginFrame(8, 4);
    QVERIFY(t.bits);
    std::memset(t.bits, 0xFF, size_t(t.bytesPerLine) * 4);
    session.endFrame(true);
    session.paused = true;
    QVERIFY(!session.beginFrame(8, 4).bits);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(session.newestFrame().image.pixelColor(3, 3), QColor(Qt::white));
    session.paused = false;
    QVERIFY(session.beginFrame(8, 4).bits);
    session.endFrame(true);
    QCOMPARE(frames.count(), 2);

    // The fast-capture window has no freeze.
    DSCameraSession fast(CaptureVariant::FastCapture);
    fast.width = 8;
    fast.height = 4;
    fast.paused = true;
    QVERIFY(fast.beginFrame(8, 4).bits);
}

// A frame that fails to decode half-way leaves garbage in its slot: that slot is not
// named, and the newest frame is still the one before.
void TestFrameRoutes::failedDecodeKeepsTheNewestFrame()
{
    DSCameraSession session(CaptureVariant::Viewer);
    session.width = 8;
    session.height = 4;
    QSignalSpy frames(&session, &DSCameraSession::frame_in);
    video::FrameTarget t = session.beginFrame(8, 4);
    std::memset(t.bits, 0xFF, size_t(t.bytesPerLine) * 4);
    session.endFrame(true);
    const DSCameraSession::Frame before = session.newestFrame();

    t = session.beginFrame(8, 4);
    QVERIFY(t.bits);
    std::memset(t.bits, 0x00, size_t(t.bytesPerLine) * 4);
    session.endFrame(false);
    QCOMPARE(frames.count(), 1);
    const DSCameraSession::Frame after = session.newestFrame();
    QCOMPARE(after.slot, before.slot);
    QCOMPARE(after.sequence, before.sequence);
    QCOMPARE(after.image.pixelColor(0, 0), QColor(Qt::white));

    // The next good frame goes into the slot the failed one had.
    t = session.beginFrame(8, 4);
    std::memset(t.bits, 0x80, size_t(t.bytesPerLine) * 4);
    session.endFrame(true);
    QCOMPARE(session.newestFrame().slot, 1);
    QCOMPARE(session.newestFrame().sequence, before.sequence + 1);
}

// The device decodes at its connected size; a slot of another size would be overrun.
void TestFrameRoutes::otherSizeIsRefused()
{
    DSCameraSession session(CaptureVariant::Viewer);
    session.width = 640;
    session.height = 480;
    QVERIFY(!session.beginFrame(1280, 960).bits);
    QVERIFY(!session.beginFrame(0, 0).bits);
    session.endFrame(true); // after no target: nothing to publish
    QVERIFY(session.newestFrame().image.isNull());
}

QTEST_GUILESS_MAIN(TestFrameRoutes)
#include "tst_frameroutes.moc"
