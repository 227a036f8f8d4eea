/*
 * Feeds the drawing tools single positions wrapped by At(), first through startDraw as the press
 * and then through drawTo as the moves, and checks what each one holds afterwards. For lines,
 * boxes, arrows, triangles and freehand strokes that is geometry: path elements, rectangles and
 * bounds. For the remover it is the content of a scene, and for the eraser the alpha of the
 * layer's pixels. Tests build their own items and share no state, so they can run in any order,
 * but within a test startDraw has to come before drawTo because it sets the anchor that later
 * positions are measured from.
 */
#include "annotation/arrow.h"
#include "annotation/delitem.h"
#include "annotation/eclipse.h"
#include "annotation/fluospathline.h"
#include "annotation/line.h"
#include "annotation/pathline.h"
#include "annotation/pixmap.h"
#include "annotation/rect.h"
#include "sceneevents.h"
#include "annotation/triangle.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cmath>

using SceneEvents::At;

namespace {
// Leaves cap and join at Qt's defaults, square and bevel, which is the combination the "default
// pen" row of the bounds test spells out.
QPen penOfWidth(int w)
{
    return QPen(QBrush(Qt::red), w);
}

// The path's element i as a point.
QPointF element(const QPainterPath &p, int i)
{
    return QPointF(p.elementAt(i).x, p.elementAt(i).y);
}

qreal distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}
} // namespace

// Qt Test pairs a test with its rows by name, so renaming a slot means renaming its _data partner
// too; otherwise QFETCH finds no column.
class TestItems : public QObject
{
    Q_OBJECT

private slots:
    void clickWithoutMovement();
    void boxesSpanBackwardsDrags();
    void fillFlag();
    void freehandJoinsAcceptedPositions();
    void freehandBoundsHoldTheStroke_data();
    void freehandBoundsHoldTheStroke();
    void arrowBarbs_data();
    void arrowBarbs();
    void arrowBackOnStart();
    void arrowBarbsClampedShaftNot();
    void triangleBase_data();
    void triangleBase();
    void triangleFreezesOutsideAndResumes();
    void fluorescentFades_data();
    void fluorescentFades();
    void fluorescentMetaCasts();
    void removeProbes_data();
    void removeProbes();
    void removeNeverTakesBackground();
    void eraserClearsDiscs_data();
    void eraserClearsDiscs();
    void eraserWorksInPlace();
};

// Only startDraw runs here, so this pins what a plain click leaves behind. Line and box items get
// an extent of one unit each way, (10, 20) to (11, 21), so that a click still makes a mark.
void TestItems::clickWithoutMovement()
{
    const QPointF p(10, 20);
    Line line(penOfWidth(1));
    line.startDraw(At(p));
    QCOMPARE(line.line(), QLineF(10, 20, 11, 21));

    Rect rect(penOfWidth(1), false);
    rect.startDraw(At(p));
    QCOMPARE(rect.rect(), QRectF(10, 20, 1, 1));

    Eclipse ellipse(penOfWidth(1), false);
    ellipse.startDraw(At(p));
    QCOMPARE(ellipse.rect(), QRectF(10, 20, 1, 1));

    // Items that need a direction or a segment show nothing yet.
    Arrow arrow(penOfWidth(1));
    arrow.startDraw(At(p));
    // QPainterPath also counts a path holding nothing but a move-to as empty, so this accepts a
    // stored start point but no segment.
    QVERIFY(arrow.path().isEmpty());
    QCOMPARE(arrow.start, p);
    Triangle triangle(penOfWidth(1), false);
    triangle.startDraw(At(p));
    QVERIFY(triangle.path().isEmpty());
    PathLine curve(penOfWidth(1));
    curve.startDraw(At(p));
    // The single element is the move-to at the press; the length stays zero until a move adds a
    // segment.
    QCOMPARE(curve.path().elementCount(), 1);
    QCOMPARE(curve.path().length(), 0.0);
}

void TestItems::boxesSpanBackwardsDrags()
{
    Rect rect(penOfWidth(1), false);
    rect.startDraw(At(QPointF(50, 60)));
    rect.drawTo(At(QPointF(20, 10)));
    // The press stays the origin and the size carries the sign: 20 - 50 = -30 and 10 - 60 = -50.
    // Code that needs the covered area has to normalize the rectangle first, as the next check
    // does.
    QCOMPARE(rect.rect(), QRectF(50, 60, -30, -50));
    QCOMPARE(rect.rect().normalized(), QRectF(20, 10, 30, 50));

    Eclipse ellipse(penOfWidth(1), false);
    ellipse.startDraw(At(QPointF(50, 60)));
    ellipse.drawTo(At(QPointF(70, 65)));
    // The second move crosses to the other side of the press. The box must be measured from the
    // press again, 40 - 50 = -10 and 30 - 60 = -30, not from the previous move.
    ellipse.drawTo(At(QPointF(40, 30)));
    QCOMPARE(ellipse.rect(), QRectF(50, 60, -10, -30));

    Line line(penOfWidth(1));
    line.startDraw(At(QPointF(5, 5)));
    line.drawTo(At(QPointF(1, 2)));
    QCOMPARE(line.line(), QLineF(5, 5, 1, 2));
}

// With the flag set the brush takes the pen's colour as a solid fill; without it there is no brush
// at all.
void TestItems::fillFlag()
{
    const QPen pen(QBrush(QColor(10, 20, 30)), 3);
    Rect filled(pen, true);
    QCOMPARE(filled.brush().style(), Qt::SolidPattern);
    QCOMPARE(filled.brush().color(), QColor(10, 20, 30));
    Eclipse hollow(pen, false);
    QCOMPARE(hollow.brush().style(), Qt::NoBrush);
    Triangle filledTriangle(pen, true);
    QCOMPARE(filledTriangle.brush().color(), QColor(10, 20, 30));
    // The pen is a copy: changing the original later does not touch the item.
    QPen original(Qt::blue, 2);
    Line line(original);
    original.setWidth(9);
    QCOMPARE(line.pen().width(), 2);
}

void TestItems::freehandJoinsAcceptedPositions()
{
    PathLine curve(penOfWidth(3));
    FluosPathLine fluo(penOfWidth(3));
    // The list needs one element type, so both items are cast to their common base Shape and go
    // through identical calls.
    for (Shape *s : {static_cast<Shape *>(&curve), static_cast<Shape *>(&fluo)}) {
        s->startDraw(At(QPointF(0, 0)));
        s->drawTo(At(QPointF(10, 0)));
        s->drawTo(At(QPointF(10, 10)));
    }
    // One move-to and two line-tos make three elements, and the two legs of 10 add up to 20. A
    // repeated or smoothed point would change one of the figures.
    for (const QPainterPath &p : {curve.path(), fluo.path()}) {
        QCOMPARE(p.elementCount(), 3);
        QCOMPARE(element(p, 2), QPointF(10, 10));
        QCOMPARE(p.length(), 20.0);
    }
    // A new press starts a new path.
    curve.startDraw(At(QPointF(5, 5)));
    QCOMPARE(curve.path().elementCount(), 1);
}

void TestItems::freehandBoundsHoldTheStroke_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("join");
    QTest::newRow("default pen, width 5") << 5 << int(Qt::SquareCap) << int(Qt::BevelJoin);
    QTest::newRow("hairline") << 0 << int(Qt::SquareCap) << int(Qt::BevelJoin);
    QTest::newRow("width 1") << 1 << int(Qt::SquareCap) << int(Qt::BevelJoin);
    QTest::newRow("width 30 round") << 30 << int(Qt::RoundCap) << int(Qt::RoundJoin);
    QTest::newRow("width 30 miter") << 30 << int(Qt::FlatCap) << int(Qt::MiterJoin);
    QTest::newRow("width 20 svg miter") << 20 << int(Qt::SquareCap) << int(Qt::SvgMiterJoin);
}

// Checks the bounds after every move and not just at the end, since an item whose bounds lag
// behind its stroke leaves unpainted or stale parts during the drag.
void TestItems::freehandBoundsHoldTheStroke()
{
    QFETCH(int, width);
    QFETCH(int, cap);
    QFETCH(int, join);
    QPen pen(QBrush(Qt::red), width, Qt::SolidLine, Qt::PenCapStyle(cap), Qt::PenJoinStyle(join));
    PathLine curve(pen);
    FluosPathLine fluo(pen);
    // Sharp zigzags make the longest miters; a straight run along one axis has a
    // point rectangle of zero height.
    QVector<QPointF> points{{100, 100}, {160, 100}, {100, 103}, {160, 106}, {130, 300}};
    for (Shape *s : {static_cast<Shape *>(&curve), static_cast<Shape *>(&fluo)}) {
        s->startDraw(At(points[0]));
        for (int i = 1; i < points.size(); ++i) {
            s->drawTo(At(points[i]));
            auto *item = dynamic_cast<QGraphicsPathItem *>(s);
            // shape() is the outline of the path stroked with the item's pen, so caps and miters
            // that stick out past the points are part of what the bounds must hold.
            const QRectF stroked = item->shape().controlPointRect();
            const QRectF kept = item->boundingRect();
            QVERIFY2(kept.contains(stroked), qPrintable(QString("step %1").arg(i)));
            // Not so loose that repaints grow needlessly.
            const qreal slack = 2 * width + 4;
            // The slack comes off both sides, so the bounds may be at most twice the slack wider
            // than the stroke: for width 5 it is 14 a side, 28 in all. Only the width is checked.
            QVERIFY(kept.adjusted(slack, slack, -slack, -slack).width() <= stroked.width());
        }
    }
}

// In each row the barb length is six times the pen width.
void TestItems::arrowBarbs_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<qreal>("length");
    QTest::newRow("width 5, right") << 5 << QPointF(300, 200) << 30.0;
    QTest::newRow("width 1, right") << 1 << QPointF(300, 200) << 6.0;
    QTest::newRow("width 5, up-left") << 5 << QPointF(120, 90) << 30.0;
    QTest::newRow("width 10, down") << 10 << QPointF(200, 390) << 60.0;
}

void TestItems::arrowBarbs()
{
    QFETCH(int, width);
    QFETCH(QPointF, tip);
    QFETCH(qreal, length);
    Arrow arrow(penOfWidth(width));
    // Large enough that no barb in the rows reaches an edge, so the lengths and angles measured
    // below are the unclamped ones.
    arrow.clampRect = QRectF(0, 0, 1000, 1000);
    const QPointF start(200, 200);
    arrow.startDraw(At(start));
    arrow.drawTo(At(tip));

    const QPainterPath p = arrow.path();
    // The order is start, tip, first barb, then a move back to the tip and the second barb. Other
    // tests here read the barbs as elements 2 and 4 and depend on it.
    QCOMPARE(p.elementCount(), 5);
    QCOMPARE(element(p, 0), start);
    QCOMPARE(element(p, 1), tip);
    QVERIFY(p.elementAt(3).isMoveTo());
    QCOMPARE(element(p, 3), tip);
    // Taken from the tip back towards the start, because the barbs point backwards and their
    // angles are measured around the tip as well.
    const qreal shaft = std::atan2(start.y() - tip.y(), start.x() - tip.x());
    const QPointF barbs[] = {element(p, 2), element(p, 4)};
    qreal turns[2];
    for (int i = 0; i < 2; ++i) {
        QVERIFY(qAbs(distance(barbs[i], tip) - length) < 1e-3);
        qreal turn = std::atan2(barbs[i].y() - tip.y(), barbs[i].x() - tip.x()) - shaft;
        // Folds the difference into -pi to pi, since atan2 jumps there. For a shaft pointing right
        // the back direction is 3.142 and one barb lies at -2.642; the raw difference of -5.783
        // becomes 0.5.
        turns[i] = std::remainder(turn, 2 * M_PI);
    }
    // One barb on either side of the shaft, each 0.5 radian off it.
    QVERIFY(qAbs(qAbs(turns[0]) - 0.5) < 1e-4);
    QVERIFY(qAbs(qAbs(turns[1]) - 0.5) < 1e-4);
    // A negative product means the turns have opposite signs, so both barbs on the same side would
    // fail.
    QVERIFY(turns[0] * turns[1] < 0);
}

// Start and tip coincide, so there is no direction to turn from. The expected ends are about
// (73.67, 114.38) and (114.38, 73.67), each still 30 units from the point.
void TestItems::arrowBackOnStart()
{
    Arrow arrow(penOfWidth(5));
    arrow.clampRect = QRectF(0, 0, 1000, 1000);
    arrow.startDraw(At(QPointF(100, 100)));
    arrow.drawTo(At(QPointF(100, 100)));
    const QPainterPath p = arrow.path();
    const qreal c = 30 * std::cos(0.5), s = 30 * std::sin(0.5);
    // The zero-length shaft drops out of the path; the two barbs end the subpaths.
    auto has = [&](const QPointF &q) {
        // Searches by position because QPainterPath drops a line-to that ends where it already is,
        // which shifts the element numbers used in the other arrow tests.
        for (int i = 0; i < p.elementCount(); ++i)
            if (distance(element(p, i), q) < 1e-3)
                return true;
        return false;
    };
    QVERIFY(has(QPointF(100 - c, 100 + s)));
    QVERIFY(has(QPointF(100 + s, 100 - c)));
}

void TestItems::arrowBarbsClampedShaftNot()
{
    Arrow arrow(penOfWidth(5));
    arrow.clampRect = QRectF(0, 0, 400, 300);
    // Along the top edge: one barb would end 14.4 units above it and is pulled onto it.
    arrow.startDraw(At(QPointF(100, 5)));
    arrow.drawTo(At(QPointF(300, 5)));
    const QPainterPath p = arrow.path();
    QCOMPARE(element(p, 1), QPointF(300, 5));
    for (int i : {2, 4}) {
        const QPointF barb = element(p, i);
        QVERIFY(arrow.clampRect.adjusted(0, 0, 0.001, 0.001).contains(barb));
    }
    // The upper barb would end at 5 - 14.38 = -9.38 and has to become exactly 0, as QCOMPARE's
    // relative tolerance shrinks to nothing at zero. The lower one, at 19.38, is inside and must
    // not move.
    QCOMPARE(qMin(element(p, 2).y(), element(p, 4).y()), 0.0);
    QVERIFY(qAbs(qMax(element(p, 2).y(), element(p, 4).y()) - (5 + 30 * std::sin(0.5))) < 1e-3);

    arrow.startDraw(At(QPointF(200, 150)));

    // The shaft itself may leave the rectangle.
    arrow.drawTo(At(QPointF(-50, 150)));
    QCOMPARE(arrow.path().elementAt(1).x, -50.0);
    // The barbs would end at -50 + 26.33 = -23.67 and stop at the left edge, while the tip one
    // line up keeps its -50.
    QCOMPARE(qMin(arrow.path().elementAt(2).x, arrow.path().elementAt(4).x), 0.0);
}

// Half the base is the whole part of the sideways distance: 112.7 - 100 gives 12, and 100 - 70.2 =
// 29.8 gives 29.
void TestItems::triangleBase_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<qreal>("half");
    QTest::newRow("straight below: a vertical segment") << QPointF(100, 180) << 0.0;
    QTest::newRow("12.7 sideways: base 24") << QPointF(112.7, 180) << 12.0;
    QTest::newRow("left and above") << QPointF(70.2, 20) << 29.0;
}

void TestItems::triangleBase()
{
    QFETCH(QPointF, pointer);
    QFETCH(qreal, half);
    Triangle triangle(penOfWidth(1), false);
    triangle.clampRect = QRectF(0, 0, 400, 300);
    triangle.startDraw(At(QPointF(100, 100)));
    triangle.drawTo(At(pointer));
    const QPainterPath p = triangle.path();
    // Apex, base left, base right, apex again (a zero-width base collapses into one
    // point).
    QPolygonF corners;
    for (int i = 0; i < p.elementCount(); ++i)
        corners << element(p, i);
    // The left corner comes first even when the pointer is left of the apex: the last row expects
    // 71 and then 129, both at the pointer's height.
    QPolygonF expected(QVector<QPointF>{{100, 100}, {100 - half, pointer.y()}, {100 + half, pointer.y()}, {100, 100}});
    if (half == 0)
        expected.remove(2);
    QCOMPARE(corners, expected);
}

// The left edge is at 10, so a corner exactly on it is accepted and one at 9 is not. A refused
// move keeps the whole last accepted path, height included, and the next move that fits is
// followed again.
void TestItems::triangleFreezesOutsideAndResumes()
{
    Triangle triangle(penOfWidth(1), false);
    triangle.clampRect = QRectF(10, 0, 400, 300);
    triangle.startDraw(At(QPointF(100, 100)));
    triangle.drawTo(At(QPointF(190, 150))); // half 90: left corner at 10, accepted
    const QPainterPath accepted = triangle.path();
    QCOMPARE(element(accepted, 1), QPointF(10, 150));
    triangle.drawTo(At(QPointF(191, 200))); // half 91: left corner at 9
    QCOMPARE(triangle.path(), accepted);
    triangle.drawTo(At(QPointF(140, 120)));
    QCOMPARE(element(triangle.path(), 2), QPointF(140, 120));
}

// Both rows fit a loss of 0.1 for each tick.
void TestItems::fluorescentFades_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("ticksToVanish");
    QTest::newRow("pen 1 opacity 0.6") << 0.6 << 6;
    QTest::newRow("default fluorescent 1.0") << 1.0 << 10;
}

void TestItems::fluorescentFades()
{
    QFETCH(qreal, opacity);
    QFETCH(int, ticksToVanish);
    QGraphicsScene scene;
    auto *fluo = new FluosPathLine(penOfWidth(5));
    fluo->setOpacity(opacity);
    scene.addItem(fluo);
    auto *timer = fluo->findChild<QTimer *>();
    QVERIFY(!timer); // the timer has no parent
    // Ticks are called by hand and no event loop runs, so the item's own timer cannot add one in
    // between.
    for (int i = 0; i < ticksToVanish - 1; ++i)
        fluo->onTimeOut();
    QVERIFY(fluo->opacity() > 0.05);
    fluo->onTimeOut();
    QVERIFY(fluo->opacity() < 0.001);
    fluo->onTimeOut();
    // The tick before may leave a tiny rounding remainder, hence its tolerance; one more must
    // settle on exactly 0. The faded item also stays in the scene and is not removed by its own
    // fading.
    QCOMPARE(fluo->opacity(), 0.0);
    QCOMPARE(fluo->scene(), &scene);
}

void TestItems::fluorescentMetaCasts()
{
    FluosPathLine fluo(penOfWidth(5));
    QVERIFY(fluo.qt_metacast("FluosPathLine"));
    // With several bases the pointers can differ by an offset. Comparing with static_cast shows
    // that the lookup by name returns the address of the right base.
    QCOMPARE(fluo.qt_metacast("Shape"), static_cast<void *>(static_cast<Shape *>(&fluo)));
    QCOMPARE(fluo.qt_metacast("QGraphicsPathItem"),
             static_cast<void *>(static_cast<QGraphicsPathItem *>(&fluo)));
    // The real timer runs from construction at 800 ms.
    fluo.setOpacity(1.0);
    // The waiting macro runs the event loop, which the timer needs in order to fire. The limit of
    // 2000 ms leaves room for two ticks, and the first is enough.
    QTRY_VERIFY_WITH_TIMEOUT(fluo.opacity() < 0.95, 2000);
}

void TestItems::removeProbes_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("removed");
    // A vertical line of width 1 at x = 100, from y = 50 to 150; a horizontal one at
    // y = 300 from x = 50 to 150.
    QTest::newRow("on the line") << QPointF(100, 100) << true;
    // The line covers x from 99.5 to 100.5, so a probe from 98 has to reach 1.5 units, while from
    // 96 it must not reach 3.5.
    QTest::newRow("2 left: found by +x") << QPointF(98, 100) << true;
    QTest::newRow("2 right: found by -x") << QPointF(102, 100) << true;
    QTest::newRow("4 left: nothing") << QPointF(96, 100) << false;
    QTest::newRow("2 above: found by +y") << QPointF(100, 298) << true;
    QTest::newRow("2 below: found by -y") << QPointF(100, 302) << true;
    QTest::newRow("4 below: nothing") << QPointF(100, 304) << false;
    QTest::newRow("empty canvas") << QPointF(300, 200) << false;
}

void TestItems::removeProbes()
{
    QFETCH(QPointF, press);
    QFETCH(bool, removed);
    QGraphicsScene scene(0, 0, 400, 400);
    auto *vertical = new Line(penOfWidth(1));
    vertical->setLine(100, 50, 100, 150);
    auto *horizontal = new Line(penOfWidth(1));
    horizontal->setLine(50, 300, 150, 300);
    scene.addItem(vertical);
    scene.addItem(horizontal);

    Delitem remover(&scene, nullptr);
    remover.startDraw(At(press));
    QCOMPARE(remover.removedItem() != nullptr, removed);
    QCOMPARE(scene.items().size(), removed ? 1 : 2);
    // This point lies on the horizontal line, so wherever that line is still present a removal on
    // move would show in the count.
    remover.drawTo(At(QPointF(100, 300))); // a move removes nothing more
    QCOMPARE(scene.items().size(), removed ? 1 : 2);
    // The removed item is out of the scene, which therefore no longer deletes it. In rows that
    // removed nothing this deletes a null pointer, which does nothing.
    delete remover.removedItem();
}

// The picture fills the scene and lies under every press. Given as the second argument, it must
// neither be taken nor end the search.
void TestItems::removeNeverTakesBackground()
{
    QGraphicsScene scene(0, 0, 400, 400);
    QImage white(400, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    auto *picture = scene.addPixmap(QPixmap::fromImage(white));
    auto *stroke = new Line(penOfWidth(1));
    stroke->setLine(100, 50, 100, 150);
    scene.addItem(stroke);

    Delitem onPicture(&scene, picture);
    onPicture.startDraw(At(QPointF(300, 300)));
    QVERIFY(!onPicture.removedItem());
    QCOMPARE(scene.items().size(), 2);

    Delitem nearStroke(&scene, picture);
    // Right at this point only the picture is hit; the stroke is 2 units to the left, so the
    // probes have to go on past the picture.
    nearStroke.startDraw(At(QPointF(102, 100)));
    QCOMPARE(nearStroke.removedItem(), static_cast<QGraphicsItem *>(stroke));
    QCOMPARE(scene.items(), QList<QGraphicsItem *>{picture});
    delete stroke;
}

void TestItems::eraserClearsDiscs_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("alphaChannel");
    QTest::newRow("comparison tool, 10") << 10 << true;
    QTest::newRow("viewer, 20") << 20 << true;
    QTest::newRow("viewer, 40: 80 x 80") << 40 << true;
    QTest::newRow("opaque layer without alpha") << 10 << false;
}

void TestItems::eraserClearsDiscs()
{
    QFETCH(int, radius);
    QFETCH(bool, alphaChannel);
    QImage opaque(200, 200, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(Qt::black);
    Pixmap layer;
    layer.eraserRadius = radius;
    // Without opaque detection the pixmap keeps its alpha channel. With AutoColor a fully opaque
    // image gives a pixmap without one, and the eraser must still produce transparent pixels in
    // it.
    layer.setPixmap(QPixmap::fromImage(opaque, alphaChannel ? Qt::NoOpaqueDetection : Qt::AutoColor));
    QCOMPARE(layer.pixmap().hasAlphaChannel(), alphaChannel);

    layer.startDraw(At(QPointF(60, 100)));
    layer.drawTo(At(QPointF(140, 100)));
    const QImage after = layer.pixmap().toImage();
    auto alpha = [&](int x, int y) { return qAlpha(after.pixel(x, y)); };
    for (int cx : {60, 140}) {
        QCOMPARE(alpha(cx, 100), 0);
        QCOMPARE(alpha(cx - radius + 1, 100), 0);
        QCOMPARE(alpha(cx, 100 + radius - 1), 0);
        QCOMPARE(alpha(cx, 100 + radius + 2), 255);
        // The disc is round: its bounding box corners stay.
        QCOMPARE(alpha(cx - radius + 2, 100 - radius + 2), 255);
    }
    // Halfway between the two positions the layer must stay whole, since a move clears a disc and
    // not the band leading to it. With radius 40 the point (100, 78) is 45.6 from either centre
    // but only 22 from the line joining them, so a swept band would clear it.
    QCOMPARE(alpha(100, 100 - qMin(radius, 20) - 2), 255);
}

// A pass copies the layer once, for its start; every later disc clears the same pixels.
// (At 5 MP a copy per move is 20 MB moved for every pointer event.)
void TestItems::eraserWorksInPlace()
{
    QImage black(400, 300, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    Pixmap layer;
    layer.setPixmap(QPixmap::fromImage(black));
    layer.beginPass();
    layer.startDraw(At(QPointF(50, 50)));
    // Read after the first disc, because the copy for the start of the pass has been made by then.
    // The image is a temporary on purpose: one kept alive would share the pixels and force the
    // next disc to copy them. The address is only compared, never read through.
    const uchar *pixels = layer.pixmap().toImage().constBits();
    for (int x = 60; x < 300; x += 10)
        layer.drawTo(At(QPointF(x, 50 + x / 4)));
    QCOMPARE(layer.pixmap().toImage().constBits(), pixels);

    // The before and after images have their own origin, and pass.at is its place in the layer, so
    // layer points are shifted by it before a lookup.
    const Pixmap::Pass pass = layer.endPass();
    QVERIFY(pass.changed());
    // The start of the pass kept its own pixels.
    QCOMPARE(qAlpha(pass.before.pixel(QPoint(50, 50) - pass.at)), 255);
    QCOMPARE(qAlpha(pass.after.pixel(QPoint(50, 50) - pass.at)), 0);
}

// Creates the application object that the pixmaps and the timer test depend on.
QTEST_MAIN(TestItems)
#include "tst_items.moc"
