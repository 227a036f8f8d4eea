#include "fakevideo.h"
#include "testframes.h"
#include "annotation/line.h"
#include "capture/opencvvideoitem.h"
#include "annotation/paintwidget.h"
#include "annotation/pixmap.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace FakeVideo;

namespace {
// An item on its annotation scene with a fake camera of the given sizes, started at
// the first; frames are delivered by the test as the capture worker would.
struct Fixture
{
    explicit Fixture(CaptureVariant v = CaptureVariant::Viewer, QSize size = QSize(64, 48))
        : backend({setup(size)}), scene(nullptr, v == CaptureVariant::Viewer ? PaintWidget::Viewer
                                                                            : PaintWidget::FastCapture),
          item(new OpenCVVideoItem(v)), newScene(item, &OpenCVVideoItem::frame_in_newScene)
    {
        item->scene = &scene;
        started = item->startCamera(0, size.width(), size.height());
        scene.addItem(item);
        scene.setBackgroundItem(item);
    }
    static FakeCamera setup(QSize size)
    {
        FakeCamera s;
        s.caps = capsOf({size});
        return s;
    }
    Device *device() { return backend.last; }
    void deliver(const QColor &c)
    {
        const DSCameraSession &s = item->camera.session();
        device()->deliver(solidFrame(s.width, s.height, c));
    }
    void reopen(QSize size)
    {
        QVERIFY(item->camera.setResolution(size.width(), size.height()));
    }
    // Draws the item as a view would, onto white at scene scale.
    QImage render(QSize canvas)
    {
        QImage out(canvas, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        item->paint(&p, nullptr, nullptr);
        return out;
    }
    Line *annotate()
    {
        auto *line = new Line(QPen(Qt::red, 3));
        line->setLine(1, 1, 20, 20);
        scene.addItem(line);
        return line;
    }

    Backend backend;
    PaintWidget scene;
    OpenCVVideoItem *item; // owned by the scene
    QSignalSpy newScene;
    bool started = false;
};
} // namespace

class TestOpenCVVideoItem : public QObject
{
    Q_OBJECT

private slots:
    void surfaceIsInert();
    void startFailureClosesCamera();
    void paintsNothingBeforeFirstFrame();
    void firstFrameOfCaptureSizeResetsNothing();
    void sizeChangeDiscardsAnnotations();
    void sizeChangeWithOnlyTheItem();
    void doubleSize();
    void doubleSizeWhileFrozen();
    void paintedOnePixelUpLeft();
    void mirroredAndFlipped_data();
    void mirroredAndFlipped();
    void paintSlotFollowsSession();
    void paintSlotNamesThePaintedFrameWhileFramesArrive();
    void fastCaptureVariant();
    void frozenFrameKeepsShowing();
};

void TestOpenCVVideoItem::surfaceIsInert()
{
    Fixture f;
    const QList<QVideoFrame::PixelFormat> formats = {
        QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied,
        QVideoFrame::Format_RGB565, QVideoFrame::Format_RGB555};
    QCOMPARE(f.item->supportedPixelFormats(QAbstractVideoBuffer::NoHandle), formats);
    QVERIFY(f.item->supportedPixelFormats(QAbstractVideoBuffer::GLTextureHandle).isEmpty());
    QVERIFY(!f.item->present(QVideoFrame()));
    QCOMPARE(f.item->error(), QAbstractVideoSurface::StoppedError);
}

void TestOpenCVVideoItem::startFailureClosesCamera()
{
    FakeCamera s;
    s.acceptsFormat = false;
    Backend backend({s});
    OpenCVVideoItem item;
    QVERIFY(!item.startCamera(0, 640, 480));
    QVERIFY(!item.camera.running);
    QCOMPARE(item.boundingRect(), QRectF());
}

void TestOpenCVVideoItem::paintsNothingBeforeFirstFrame()
{
    Fixture f;
    QVERIFY(f.started);
    QCOMPARE(f.item->paintSlot, uchar(0));
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 64, 48));
    const QImage shot = f.render(QSize(64, 48));
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::white));
}

void TestOpenCVVideoItem::firstFrameOfCaptureSizeResetsNothing()
{
    Fixture f;
    // The scene has no rectangle of its own yet: its grown bounds are the capture size.
    QCOMPARE(f.scene.sceneRect(), QRectF(0, 0, 64, 48));
    f.deliver(Qt::yellow);
    // A stroke reaching past the picture's edge is no change of frame size.
    Line *line = f.annotate();
    line->setLine(-5, -5, 80, 60);
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        f.deliver(c);
    QCOMPARE(f.newScene.count(), 0);
    QVERIFY(f.scene.items().contains(line));
    QCOMPARE(f.scene.sceneRect(), QRectF(0, 0, 64, 48));
}

void TestOpenCVVideoItem::sizeChangeDiscardsAnnotations()
{
    Fixture f;
    f.deliver(Qt::red);
    Line *line = f.annotate();
    auto *layer = new Pixmap;
    layer->setPixmap(QPixmap(8, 8));
    f.scene.addItem(layer);
    f.scene.pixmapLayer = layer;

    f.reopen(QSize(32, 24));
    f.deliver(Qt::green);
    QCOMPARE(f.newScene.count(), 1);
    QVERIFY(!f.scene.items().contains(line));
    QCOMPARE(f.scene.pixmapLayer, nullptr);
    QCOMPARE(f.scene.items(), QList<QGraphicsItem *>{f.item});
    QCOMPARE(f.scene.sceneRect(), QRectF(0, 0, 32, 24));
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 32, 24));
    // Later frames of that size change nothing.
    f.deliver(Qt::blue);
    QCOMPARE(f.newScene.count(), 1);
}

void TestOpenCVVideoItem::sizeChangeWithOnlyTheItem()
{
    Fixture f;
    f.deliver(Qt::red);
    f.reopen(QSize(32, 24));
    f.deliver(Qt::green);
    QCOMPARE(f.newScene.count(), 1);
    QCOMPARE(f.scene.items(), QList<QGraphicsItem *>{f.item});
    QCOMPARE(f.scene.backgroundItem, f.item);
}

// Frozen, no frame follows the switch: the scene must learn the new bounds from the
// switch itself, or it keeps looking for the picture in its old rectangle.
void TestOpenCVVideoItem::doubleSizeWhileFrozen()
{
    Fixture f(CaptureVariant::Viewer, QSize(640, 480));
    f.deliver(Qt::red);
    f.item->camera.session().paused = true;
    QCoreApplication::processEvents(); // the scene indexes its items
    QVERIFY(!f.scene.items(QPointF(1000, 900)).contains(f.item));
    QSignalSpy repainted(&f.scene, &QGraphicsScene::changed);
    f.item->setDoubleSize(true);
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 1280, 960));
    QVERIFY(f.scene.items(QPointF(1000, 900)).contains(f.item));
    // The doubled area is repainted now, not at a next frame that the freeze holds back.
    QTRY_VERIFY(!repainted.isEmpty());
    bool covered = false;
    for (const QRectF &r : repainted.first().first().value<QList<QRectF>>())
        covered |= r.contains(QPointF(1000, 900));
    QVERIFY(covered);
    f.item->setDoubleSize(false);
    QVERIFY(!f.scene.items(QPointF(1000, 900)).contains(f.item));
}

void TestOpenCVVideoItem::doubleSize()
{
    Fixture f(CaptureVariant::Viewer, QSize(640, 480));
    f.deliver(Qt::red);
    Line *line = f.annotate();
    f.item->camera.session().doubleSize = true;
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 1280, 960));
    f.deliver(Qt::green);
    QCOMPARE(f.newScene.count(), 1);
    QVERIFY(!f.scene.items().contains(line));
    QCOMPARE(f.scene.sceneRect(), QRectF(0, 0, 1280, 960));
    // Painted at twice the size, one pixel up and left.
    const QImage shot = f.render(QSize(1300, 1000));
    QCOMPARE(shot.pixelColor(1278, 958), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(1279, 959), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(700, 500), QColor(Qt::green));
    // The whole scene rendered at the doubled size, as a snapshot takes it.
    QImage snapshot(1280, 960, QImage::Format_RGB32);
    snapshot.fill(Qt::white);
    QPainter p(&snapshot);
    f.scene.render(&p);
    p.end();
    QCOMPARE(snapshot.pixelColor(1000, 900), QColor(Qt::green));

    f.item->camera.session().doubleSize = false;
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 640, 480));
    f.deliver(Qt::blue);
    QCOMPARE(f.newScene.count(), 2);
    QCOMPARE(f.scene.sceneRect(), QRectF(0, 0, 640, 480));
}

void TestOpenCVVideoItem::paintedOnePixelUpLeft()
{
    Fixture f(CaptureVariant::Viewer, QSize(4, 3));
    QImage picture(4, 3, QImage::Format_RGB888);
    picture.fill(Qt::black);
    picture.setPixelColor(1, 1, Qt::red);
    f.device()->deliver(bgrFrame(picture));
    const QImage shot = f.render(QSize(6, 5));
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(2, 1), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(3, 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));
}

void TestOpenCVVideoItem::mirroredAndFlipped_data()
{
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("doubled");
    QTest::newRow("as it comes") << false << false << false;
    QTest::newRow("mirrored") << true << false << false;
    QTest::newRow("flipped") << false << true << false;
    QTest::newRow("both") << true << true << false;
    QTest::newRow("mirrored at double size") << true << false << true;
}

void TestOpenCVVideoItem::mirroredAndFlipped()
{
    QFETCH(bool, mirrored);
    QFETCH(bool, flipped);
    QFETCH(bool, doubled);
    Fixture f;
    f.item->setMirrored(mirrored);
    f.item->setFlipped(flipped);
    f.item->setDoubleSize(doubled);
    const QImage page = TestFrames::markedPage(64, 48).convertToFormat(QImage::Format_RGB888);
    f.device()->deliver(bgrFrame(page));
    const int k = doubled ? 2 : 1;
    const QImage shot = f.render(QSize(64 * k, 48 * k));
    const QImage expected = page.mirrored(mirrored, flipped);
    // Still one pixel up and to the left; the marks where the turned page has them.
    for (int corner = 0; corner < 3; ++corner) {
        const QPoint c = TestFrames::markCentre(64, 48, corner);
        QCOMPARE(shot.pixelColor(c * k - QPoint(1, 1)), expected.pixelColor(c));
    }
    QCOMPARE(shot.pixelColor(k * 63 - 1, k * 47 - 1), expected.pixelColor(63, 47));
}

void TestOpenCVVideoItem::paintSlotFollowsSession()
{
    Fixture f;
    f.deliver(Qt::red);
    QCOMPARE(f.item->paintSlot, uchar(1));
    f.deliver(Qt::green);
    QCOMPARE(f.item->paintSlot, uchar(2));
    QCOMPARE(f.render(QSize(64, 48)).pixelColor(10, 10), QColor(Qt::green));
    f.deliver(Qt::blue);
    QCOMPARE(f.item->paintSlot, uchar(1));
    QCOMPARE(f.render(QSize(64, 48)).pixelColor(10, 10), QColor(Qt::blue));
}

// The worker streams small frames flat out while the GUI thread takes them: frame k goes
// to slot k % 2, red ones to the first slot, green ones to the second. A slot read apart
// from its frame would name the other slot now and then.
void TestOpenCVVideoItem::paintSlotNamesThePaintedFrameWhileFramesArrive()
{
    Fixture f(CaptureVariant::Viewer, QSize(4, 2));
    const QByteArray red = solidFrame(4, 2, Qt::red), green = solidFrame(4, 2, Qt::green);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int k = 0; !done; ++k)
            f.device()->deliver(k % 2 == 0 ? red : green);
    });
    int mismatches = 0, seen = 0;
    QElapsedTimer clock;
    clock.start();
    while (seen < 300000 && clock.elapsed() < 2000) {
        f.item->getImage();
        if (f.item->paintSlot == 0)
            continue;
        ++seen;
        const QColor painted = f.render(QSize(4, 2)).pixelColor(1, 0); // painted a pixel up and left
        mismatches += painted != (f.item->paintSlot == 1 ? QColor(Qt::red) : QColor(Qt::green));
    }
    done = true;
    worker.join();
    QVERIFY(seen > 100);
    QCOMPARE(mismatches, 0);
}

void TestOpenCVVideoItem::fastCaptureVariant()
{
    Fixture f(CaptureVariant::FastCapture);
    f.item->camera.session().doubleSize = true; // not the fast-capture window's flag
    QCOMPARE(f.item->boundingRect(), QRectF(0, 0, 64, 48));
    f.deliver(Qt::red);
    QCOMPARE(f.item->paintSlot, uchar(0));
    QCOMPARE(f.newScene.count(), 0);
    QCOMPARE(f.render(QSize(64, 48)).pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(f.item->camera.session().image().size(), QSize(64, 48));
}

void TestOpenCVVideoItem::frozenFrameKeepsShowing()
{
    Fixture f;
    f.deliver(Qt::red);
    f.item->camera.session().paused = true;
    f.deliver(Qt::green);
    QCOMPARE(f.render(QSize(64, 48)).pixelColor(10, 10), QColor(Qt::red));
    f.item->camera.session().paused = false;
    f.deliver(Qt::blue);
    QCOMPARE(f.render(QSize(64, 48)).pixelColor(10, 10), QColor(Qt::blue));
}

QTEST_MAIN(TestOpenCVVideoItem)
#include "tst_opencvvideoitem.moc"
