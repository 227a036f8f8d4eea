// What a view shows of the annotations. A finished item keeps its pixels per view, which
// must look exactly as painting it anew; a long freehand stroke being drawn paints in
// chunks and must look like the whole stroke, seams aside.

#include "annotation/paintwidget.h"
#include "sceneevents.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QTest>
#include <QtMath>

namespace {
// Returns segments + 1 points, 1.7 apart in x from 40 on, swinging 30 above and below y. With 400
// segments the last x is 720; the longest stroke here, 600 segments, ends at 1060, still inside
// the scene's 1200.
QVector<QPointF> wavy(int segments, double y)
{
    QVector<QPointF> points;
    for (int i = 0; i <= segments; ++i)
        points << QPointF(40 + i * 1.7, y + 30 * qSin(i * 0.05));
    return points;
}

struct Fixture
{
    Fixture(double scale, double angle, bool antialiased)
    {
        scene.setSceneRect(0, 0, 1200, 800);
        view.setScene(&scene);
        // Without scroll bars the viewport keeps its size at each zoom and angle, so shots of one
        // fixture compare pixel by pixel.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        view.setBackgroundBrush(QColor(200, 220, 240));
        view.setRenderHint(QPainter::Antialiasing, antialiased);
        // The scale is the same on both axes, so its order with the rotation makes no difference.
        QTransform t;
        t.scale(scale, scale);
        t.rotate(angle);
        view.setTransform(t);
        view.resize(700, 500);
        view.show();
        scene.drawEnabled = true;
    }
    void draw(int preset, Shape::Code code, const QVector<QPointF> &points)
    {
        // The preset comes first: the shape is then written through currentCode, into the slot it
        // points to by now.
        scene.selectPreset(preset);
        *scene.currentCode = code;
        SceneEvents::stroke(&scene, points);
    }
    // Drops alpha, so that the comparisons see only the colours on screen.
    QImage shown() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Turns off the per-view pixel cache of the items, so the next shown() runs their painting
    // code. The mode is not set back, so the cached shot has to be taken before.
    void paintAnew()
    {
        for (QGraphicsItem *item : scene.items())
            item->setCacheMode(QGraphicsItem::NoCache);
    }

    PaintWidget scene{nullptr, PaintWidget::Viewer};
    QGraphicsView view;
};

// Both images must have the same size, as the loops follow a. A comparison adds 1 or 0.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The largest gap in one colour channel over the picture: (10, 20, 30) against (12, 20, 25) gives
// 5.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = qMax(largest, qMax(qAbs(qRed(p) - qRed(q)),
                                         qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    return largest;
}

int inkPixels(const QImage &shot, QRgb background)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixel(x, y) != background;
    return n;
}
} // namespace

class TestAnnotationPaint : public QObject
{
    Q_OBJECT

private slots:
    void finishedItemsLookAsPaintedAnew_data();
    void finishedItemsLookAsPaintedAnew();
    void strokeBeingDrawnShowsTheWholeStroke();
};

void TestAnnotationPaint::finishedItemsLookAsPaintedAnew_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("tolerance");
    // The viewer's view paints without antialiasing: identical pixels. Antialiased edges
    // at partial opacity may round one step apart.
    QTest::newRow("best fit") << 0.535 << 0.0 << false << 0;
    QTest::newRow("zoomed, turned") << 1.6 << 90.0 << false << 0;
    QTest::newRow("free angle") << 0.8 << 33.0 << false << 0;
    QTest::newRow("best fit, smooth") << 0.535 << 0.0 << true << 1;
    QTest::newRow("free angle, smooth") << 0.8 << 33.0 << true << 1;
}

void TestAnnotationPaint::finishedItemsLookAsPaintedAnew()
{
    QFETCH(double, scale);
    QFETCH(double, angle);
    QFETCH(bool, antialiased);
    QFETCH(int, tolerance);
    Fixture f(scale, angle, antialiased);
    f.draw(2, Shape::PenCurve, wavy(400, 300));           // opaque freehand
    f.draw(0, Shape::PenCurve, wavy(300, 330));           // over it at 0.6
    f.draw(3, Shape::PenFluorescence, wavy(200, 360));    // fluorescent
    f.draw(1, Shape::PenArrow, {{100, 100}, {300, 200}, {500, 150}});
    f.scene.fillShapes = true;
    f.draw(2, Shape::PenRect, {{600, 400}, {900, 700}});  // filled, opaque
    f.draw(0, Shape::PenRect, {{650, 450}, {1000, 750}}); // filled at 0.6: fill and outline
    // Ascending order lists the items as drawn, lowest first, so the first five are those expected
    // to be cached and the last is the filled rectangle at 0.6.
    const QList<QGraphicsItem *> items = f.scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items.mid(0, 5))
        QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(items.last()->cacheMode(), QGraphicsItem::NoCache);
    const QImage cached = f.shown();
    f.paintAnew();
    const QImage anew = f.shown();
    QVERIFY2(largestDifference(cached, anew) <= tolerance,
             qPrintable(QString("%1 pixels differ, by up to %2")
                            .arg(differingPixels(cached, anew))
                            .arg(largestDifference(cached, anew))));
}

void TestAnnotationPaint::strokeBeingDrawnShowsTheWholeStroke()
{
    Fixture f(0.9, 0, false);
    // Taken while the scene is empty, so the corner shows the plain background.
    const QRgb background = f.shown().pixel(0, 0);
    const QVector<QPointF> points = wavy(600, 400);
    f.scene.selectPreset(2);
    SceneEvents::press(&f.scene, points[0]);
    for (int i = 1; i < points.size(); ++i) {
        SceneEvents::move(&f.scene, points[i]);
        // repaint() paints at once, where update() might merge requests. With 600 moves it runs
        // six times, from 97 to 582, leaving the last 18 points for the shot.
        if (i % 97 == 0)
            f.view.viewport()->repaint(); // paints in chunks as it grows
    }
    // Must come before the release, which finishes the item.
    const QImage drawing = f.shown();
    SceneEvents::release(&f.scene, points.last());
    f.paintAnew();
    const QImage whole = f.shown();
    // Only the seams between chunks may differ: a few pixels of the stroke's ink.
    const int ink = inkPixels(whole, background);
    QVERIFY(ink > 1000);
    // Less than one fiftieth of the ink may differ: with 10000 ink pixels, 199 pass and 200 fail.
    QVERIFY2(differingPixels(drawing, whole) * 50 < ink,
             qPrintable(QString("%1 of %2").arg(differingPixels(drawing, whole)).arg(ink)));
}

QTEST_MAIN(TestAnnotationPaint)
#include "tst_annotationpaint.moc"
