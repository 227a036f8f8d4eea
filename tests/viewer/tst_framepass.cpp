// The live picture and its finished annotations painted in one pass by the viewer's view
// must look exactly as Qt paints the same scene item by item: the picture pixel for pixel,
// the ink within a step of rounding. Every check paints the real viewport, reads the
// window's pixels and compares them with QGraphicsView::render of the same view, which
// always paints item by item.

#include "fakevideo.h"
#include "noisepicture.h"
#include "sceneevents.h"
#include "liveview.h"
#include "annotation/pixmap.h"

#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QtMath>

namespace {
const QSize Frame(643, 481); // odd on purpose: rounding at the edges

struct LiveView
{
    explicit LiveView(const QSize &viewport = QSize(500, 300))
        : backend({camera()})
    {
        const LiveViewParts parts = makeLiveView(Frame, viewport);
        item = parts.item;
        scene = parts.scene;
        view = parts.view;
        if (!QTest::qWaitForWindowExposed(view))
            qWarning("the view was not exposed");
        newFrame(1);
        view->fitBest(viewport);
    }
    ~LiveView()
    {
        delete view;
        delete scene;
    }
    static FakeVideo::FakeCamera camera()
    {
        FakeVideo::FakeCamera c;
        c.caps = FakeVideo::capsOf({Frame});
        c.decodesInPlace = true; // frames arrive as the decoder writes them: upright, 32-bit
        return c;
    }
    void newFrame(quint32 seed)
    {
        backend.last->deliverInPlace(noisePicture(Frame, seed));
        item->getImage();
    }
    void draw(int preset, Shape::Code code, const QVector<QPointF> &points)
    {
        scene->selectPreset(preset);
        *scene->currentCode = code;
        scene->drawEnabled = true;
        SceneEvents::stroke(scene, points);
    }
    // A page of annotations: opaque handwriting, one line running past the picture's
    // edge, an arrow, a rectangle at partial opacity.
    void annotate()
    {
        for (int line = 0; line < 4; ++line) {
            QVector<QPointF> points;
            for (int i = 0; i <= 120; ++i)
                points << QPointF(40 + i * 4.3, 60 + line * 50 + 9 * qSin(i * 0.4));
            draw(2, Shape::PenCurve, points);
        }
        draw(1, Shape::PenArrow, {{100, 300}, {200, 360}, {330, 420}});
        draw(0, Shape::PenRect, {{380, 250}, {600, 400}});
        // Opaque ink across the partly transparent rectangle.
        draw(2, Shape::PenCurve, {{360, 330}, {450, 300}, {520, 390}, {620, 320}});
        // From inside the picture to well beyond its right edge.
        QVector<QPointF> past;
        for (int i = 0; i <= 40; ++i)
            past << QPointF(560 + i * 5, 440 - i * 2);
        draw(2, Shape::PenCurve, past);
    }

    QImage onScreen()
    {
        view->viewport()->repaint();
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(view->winId()).toImage();
        return window.copy(view->viewport()->geometry()).convertToFormat(QImage::Format_RGB32);
    }
    QImage byQt()
    {
        QImage out(view->viewport()->size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        view->render(&painter, QRectF(out.rect()), view->viewport()->rect());
        return out;
    }

    FakeVideo::Backend backend;
    OpenCVVideoItem *item; // owned by the scene
    PaintWidget *scene;
    PGraphicsView *view;
};

// An opaque widget of one colour, as a notice over the picture is.
class Patch : public QWidget
{
public:
    explicit Patch(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(255, 0, 255)); }
};

struct Difference
{
    int largest = 0; // over the channels
    int pixels = 0;  // differing at all
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int diff = qMax(qMax(qAbs(qRed(la[x]) - qRed(lb[x])), qAbs(qGreen(la[x]) - qGreen(lb[x]))),
                                  qAbs(qBlue(la[x]) - qBlue(lb[x])));
            d.largest = qMax(d.largest, diff);
            d.pixels += diff > 0;
        }
    }
    return d;
}

// The viewport as shown equals Qt's own painting, within `slack` per channel; and it was
// (or was not) painted in the one pass.
void expectSameAsQt(LiveView &live, bool onePass, int slack = 1)
{
    const QImage shown = live.onScreen();
    QCOMPARE(live.view->lastPaintInOnePass(), onePass);
    const QImage qt = live.byQt();
    QCOMPARE(shown.size(), qt.size());
    const Difference d = compare(shown, qt);
    if (d.largest > slack) {
        shown.save(QStringLiteral("framepass-shown.png"));
        qt.save(QStringLiteral("framepass-qt.png"));
    }
    QVERIFY2(d.largest <= slack, qPrintable(QStringLiteral("%1 pixels differ, by up to %2")
                                                .arg(d.pixels)
                                                .arg(d.largest)));
}
} // namespace

class TestFramePass : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQt_data();
    void sameAsQt();
    void followsEveryChange();
    void newItemInADeletedOnesMemory();
    void leavesWidgetsOverTheViewAlone();
};

void TestFramePass::sameAsQt_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("centre"); // scene point in the middle of the view
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("doubled");
    QTest::addColumn<bool>("onePass");

    const QPointF middle(Frame.width() / 2.0, Frame.height() / 2.0);
    QTest::newRow("best fit") << 0.0 << middle << 0 << false << false << true;
    QTest::newRow("shrunk, odd scale") << 0.37 << middle << 0 << false << false << true;
    QTest::newRow("zoomed in, scrolled") << 1.55 << QPointF(420, 170) << 0 << false << false << true;
    QTest::newRow("large zoom, a corner") << 7.3 << QPointF(630, 470) << 0 << false << false << true;
    QTest::newRow("double size") << 0.0 << middle << 0 << false << true << true;
    QTest::newRow("turned a quarter: Qt paints") << 0.0 << middle << 90 << false << false << false;
    QTest::newRow("turned 45: Qt paints") << 0.5 << middle << 45 << false << false << false;
    QTest::newRow("mirrored: Qt paints") << 0.0 << middle << 0 << true << false << false;
}

void TestFramePass::sameAsQt()
{
    QFETCH(double, scale);
    QFETCH(QPointF, centre);
    QFETCH(int, angle);
    QFETCH(bool, mirrored);
    QFETCH(bool, doubled);
    QFETCH(bool, onePass);

    LiveView live;
    if (doubled) {
        live.item->setDoubleSize(true);
        live.newFrame(2);
    }
    live.annotate();
    live.item->setMirrored(mirrored);
    live.view->angle = angle;
    if (scale > 0) {
        live.view->xscale = live.view->yscale = scale;
        live.view->rebuildTransform();
    } else {
        live.view->fitBest(live.view->viewport()->size());
    }
    live.view->centerOn(centre);
    expectSameAsQt(live, onePass);
}

// Each change to the annotations or the view shows in the next repaint.
void TestFramePass::followsEveryChange()
{
    LiveView live;
    expectSameAsQt(live, true);
    live.annotate();
    expectSameAsQt(live, true);

    // A stroke being drawn lies on top, painted by Qt over the pass.
    live.scene->selectPreset(2);
    *live.scene->currentCode = Shape::PenCurve;
    SceneEvents::press(live.scene, {50, 50});
    for (int i = 1; i < 30; ++i)
        SceneEvents::move(live.scene, {50.0 + i * 9, 50.0 + (i % 5) * 8});
    expectSameAsQt(live, true);
    SceneEvents::release(live.scene, {311, 82});
    expectSameAsQt(live, true);

    live.scene->undo();
    expectSameAsQt(live, true);
    live.scene->undo();
    expectSameAsQt(live, true);
    live.scene->redo();
    expectSameAsQt(live, true);

    // A stroke fading, as the fluorescent pen's do.
    live.scene->annotationItems().first()->setOpacity(0.35);
    expectSameAsQt(live, true);
    live.scene->annotationItems().first()->setVisible(false);
    expectSameAsQt(live, true);

    // The next frame, and the view zoomed and moved.
    live.newFrame(7);
    expectSameAsQt(live, true);
    live.view->stepZoomIn();
    live.view->centerOn(500, 300);
    expectSameAsQt(live, true);

    // The eraser's layer: pixels the eraser clears, and their undo.
    QPixmap pixels(Frame);
    pixels.fill(Qt::transparent);
    {
        QPainter p(&pixels);
        p.fillRect(QRect(200, 150, 250, 120), QColor(0, 0, 255, 160));
    }
    auto *layer = new Pixmap;
    layer->setPixmap(pixels);
    live.scene->addAnnotation(layer);
    expectSameAsQt(live, true);
    *live.scene->currentCode = Shape::PenEraser;
    SceneEvents::stroke(live.scene, {{220, 160}, {300, 200}, {420, 250}});
    expectSameAsQt(live, true);
    live.scene->undo();
    expectSameAsQt(live, true);

    live.scene->removeAllAnnotations();
    expectSameAsQt(live, true);
}

// The annotations cleared (their items deleted) and a new one drawn before the next frame,
// in the same place, in the memory the allocator hands back: the new one is shown.
void TestFramePass::newItemInADeletedOnesMemory()
{
    LiveView live;
    const auto rectangle = [](QColor colour) {
        auto *item = new QGraphicsRectItem(120, 90, 300, 200);
        item->setPen(Qt::NoPen);
        item->setBrush(colour);
        item->setCacheMode(QGraphicsItem::DeviceCoordinateCache); // as the viewer's ink is
        return item;
    };
    QGraphicsRectItem *red = rectangle(Qt::red);
    live.scene->addAnnotation(red);
    expectSameAsQt(live, true);
    const void *memory = red;
    live.scene->clearAnnotations();
    QGraphicsRectItem *blue = rectangle(Qt::blue);
    if (static_cast<const void *>(blue) != memory)
        QSKIP("the allocator handed out other memory: nothing to tell apart");
    live.scene->addAnnotation(blue);
    expectSameAsQt(live, true);
}

// A widget laid over the view (a notice, the scale display) keeps its pixels when only
// the viewport repaints.
void TestFramePass::leavesWidgetsOverTheViewAlone()
{
    LiveView live;
    live.annotate();
    auto *notice = new Patch(live.view->viewport());
    notice->setGeometry(100, 80, 120, 60);
    notice->show();
    QTest::qWait(20);
    const QImage shown = live.onScreen();
    QVERIFY(live.view->lastPaintInOnePass());
    for (const QPoint &p : {QPoint(100, 80), QPoint(160, 110), QPoint(219, 139)})
        QCOMPARE(shown.pixel(p), qRgb(255, 0, 255));
    // Around it, the picture and the ink (cut by the widget's edges) as Qt paints them.
    QImage qt = live.byQt();
    QPainter(&qt).fillRect(notice->geometry(), QColor(255, 0, 255));
    const Difference d = compare(shown, qt);
    QVERIFY2(d.largest <= 1, qPrintable(QStringLiteral("%1 pixels differ").arg(d.pixels)));
}

QTEST_MAIN(TestFramePass)
#include "tst_framepass.moc"
