#include "capture/dscamerasession.h"
#include "fakevideo.h"

#include <QSignalSpy>
#include <QTest>

using FakeVideo::bgrFrame;
using FakeVideo::solidFrame;

namespace {
// A picture whose every pixel tells where it is: distinct corners and a gradient.
QImage markedPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 77));
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(w - 1, 0, Qt::green);
    img.setPixelColor(0, h - 1, Qt::blue);
    return img;
}

struct Session
{
    Session(int w, int h, CaptureVariant v = CaptureVariant::Viewer)
        : session(v), spy(&session, &DSCameraSession::frame_in)
    {
        session.width = w;
        session.height = h;
    }
    void feed(const QByteArray &frame)
    {
        session.processFrame(reinterpret_cast<const uchar *>(frame.constData()), frame.size());
    }
    DSCameraSession session;
    QSignalSpy spy;
};
} // namespace

class TestDSCameraSession : public QObject
{
    Q_OBJECT

private slots:
    void uprightTrueColours_data();
    void uprightTrueColours();
    void shortBufferIsDropped();
    void freezeDropsFramesAndKeepsSlots();
    void doubleSize();
    void slotsAlternate();
    void fastCaptureIgnoresFlags();
    void slotPixelsAreReused();
    void heldPictureNeverChanges();
    void laggingPainterCostsNoAllocation();
};

void TestDSCameraSession::uprightTrueColours_data()
{
    QTest::addColumn<QSize>("size");
    // 5 and 3 pixels wide leave padding at each row's end; 8 none.
    QTest::newRow("padded 5x4") << QSize(5, 4);
    QTest::newRow("padded 3x2") << QSize(3, 2);
    QTest::newRow("unpadded 8x6") << QSize(8, 6);
}

void TestDSCameraSession::uprightTrueColours()
{
    QFETCH(QSize, size);
    const QImage picture = markedPicture(size.width(), size.height());
    Session s(size.width(), size.height());
    s.feed(bgrFrame(picture));
    QCOMPARE(s.spy.count(), 1);
    const QImage got = s.session.newestFrame().image;
    QCOMPARE(got.size(), size);
    QCOMPARE(got.format(), QImage::Format_RGB32);
    QCOMPARE(got.convertToFormat(QImage::Format_RGB888), picture);
    QCOMPARE(got.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(got.pixelColor(size.width() - 1, 0), QColor(Qt::green));
    QCOMPARE(got.pixelColor(0, size.height() - 1), QColor(Qt::blue));
    QCOMPARE(qAlpha(got.pixel(1, 1)), 255);
}

void TestDSCameraSession::shortBufferIsDropped()
{
    Session s(5, 4);
    QByteArray frame = solidFrame(5, 4, Qt::red);
    QCOMPARE(frame.size(), 16 * 4);
    frame.chop(1);
    s.feed(frame);
    s.session.processFrame(nullptr, 64);
    QCOMPARE(s.spy.count(), 0);
    QVERIFY(s.session.newestFrame().image.isNull());
    QCOMPARE(s.session.lastWritten(), 0);
}

void TestDSCameraSession::freezeDropsFramesAndKeepsSlots()
{
    Session s(4, 4);
    s.feed(solidFrame(4, 4, Qt::red));
    s.feed(solidFrame(4, 4, Qt::green));
    s.session.paused = true;
    s.feed(solidFrame(4, 4, Qt::blue));
    QCOMPARE(s.spy.count(), 2);
    QCOMPARE(s.session.lastWritten(), 0);
    QCOMPARE(s.session.newestFrame().slot, 1);
    QCOMPARE(s.session.newestFrame().image.pixelColor(1, 1), QColor(Qt::green));

    s.session.paused = false;
    s.feed(solidFrame(4, 4, Qt::blue));
    QCOMPARE(s.spy.count(), 3);
    QCOMPARE(s.session.newestFrame().image.pixelColor(1, 1), QColor(Qt::blue));
}

void TestDSCameraSession::doubleSize()
{
    Session s(640, 480);
    s.session.doubleSize = true;
    const QImage picture = markedPicture(640, 480);
    s.feed(bgrFrame(picture));
    const DSCameraSession::Frame f = s.session.newestFrame();
    QVERIFY(f.doubled);
    QCOMPARE(f.displaySize(), QSize(1280, 960));
    // The doubled picture, built on demand, is the frame at twice the size, nearest pixel.
    const QImage shown = s.session.image();
    QCOMPARE(shown.size(), QSize(1280, 960));
    for (const QPoint &p : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(321, 123)}) {
        QCOMPARE(shown.pixelColor(2 * p.x(), 2 * p.y()), picture.pixelColor(p));
        QCOMPARE(shown.pixelColor(2 * p.x() + 1, 2 * p.y() + 1), picture.pixelColor(p));
    }

    // Cleared: the next frame is shown at its own size again.
    s.session.doubleSize = false;
    s.feed(bgrFrame(picture));
    QVERIFY(!s.session.newestFrame().doubled);
    QCOMPARE(s.session.image().size(), QSize(640, 480));
}

void TestDSCameraSession::slotsAlternate()
{
    Session s(4, 2);
    QCOMPARE(s.session.lastWritten(), 0);
    QVERIFY(s.session.newestFrame().image.isNull());
    QCOMPARE(s.session.newestFrame().slot, -1);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    for (int i = 0; i < 5; ++i) {
        s.feed(solidFrame(4, 2, colours[i]));
        // The first frame goes into the first slot, which lastWritten 1 then names.
        const int slot = i % 2;
        QCOMPARE(s.session.lastWritten(), slot == 0 ? 1 : 0);
        const DSCameraSession::Frame f = s.session.newestFrame();
        QCOMPARE(f.slot, slot);
        QCOMPARE(f.image.pixelColor(0, 0), colours[i]);
    }
}

void TestDSCameraSession::fastCaptureIgnoresFlags()
{
    Session s(4, 4, CaptureVariant::FastCapture);
    s.session.paused = true;
    s.session.doubleSize = true;
    s.feed(solidFrame(4, 4, Qt::red));
    QCOMPARE(s.spy.count(), 1);
    QCOMPARE(s.session.image().size(), QSize(4, 4));
    QCOMPARE(s.session.image().pixelColor(3, 3), QColor(Qt::red));
}

// Steady state allocates nothing: each slot keeps its pixels from frame to frame.
void TestDSCameraSession::slotPixelsAreReused()
{
    Session s(64, 48);
    const QByteArray frame = solidFrame(64, 48, Qt::red);
    // Each copy is dropped at once, as the item drops its frame after painting.
    const uchar *bits[2] = {};
    for (int i = 0; i < 2; ++i) {
        s.feed(frame);
        bits[s.session.newestFrame().slot] = s.session.newestFrame().image.constBits();
    }
    for (int i = 0; i < 6; ++i) {
        s.feed(frame);
        const DSCameraSession::Frame f = s.session.newestFrame();
        QCOMPARE(f.image.constBits(), bits[f.slot]);
    }
}

// A picture the GUI thread holds keeps its pixels even when its slot comes round again.
void TestDSCameraSession::heldPictureNeverChanges()
{
    Session s(8, 8);
    s.feed(solidFrame(8, 8, Qt::red));
    const QImage held = s.session.newestFrame().image;
    s.feed(solidFrame(8, 8, Qt::green));
    s.feed(solidFrame(8, 8, Qt::blue)); // the held picture's slot again
    QCOMPARE(held.pixelColor(4, 4), QColor(Qt::red));
    QCOMPARE(s.session.newestFrame().image.pixelColor(4, 4), QColor(Qt::blue));
}

// A GUI thread that still paints a slot's picture when the worker comes round to it again
// gets the picture kept; once it let go, that picture is reused, not a new one made.
void TestDSCameraSession::laggingPainterCostsNoAllocation()
{
    // Which picture an image is: its serial number, the upper half of its cache key
    // (pixel addresses can repeat once freed memory is reused).
    auto picture = [](const QImage &img) { return img.cacheKey() >> 32; };
    Session s(64, 48);
    const QByteArray frame = solidFrame(64, 48, Qt::red);
    s.feed(frame);
    s.feed(frame);
    QImage held = s.session.newestFrame().image; // the second slot's, still being painted
    const qint64 heldPicture = picture(held);
    s.feed(frame);
    s.feed(frame); // the second slot again, while held
    QVERIFY(picture(s.session.newestFrame().image) != heldPicture);
    held = s.session.newestFrame().image; // let go of the first, hold the new one
    s.feed(frame);
    s.feed(frame); // the second slot again, held again: the picture let go serves
    QCOMPARE(s.session.newestFrame().slot, 1);
    QCOMPARE(picture(s.session.newestFrame().image), heldPicture);
}

QTEST_GUILESS_MAIN(TestDSCameraSession)
#include "tst_dscamerasession.moc"
