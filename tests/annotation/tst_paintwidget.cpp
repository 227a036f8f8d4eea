/*
 * Drives a PaintWidget scene with synthetic pointer events and checks which items appear, how they
 * look and what is left afterwards. A press creates the item for the current code, moves extend
 * it, and the release ends the gesture; for a drawn stroke currentItem stays set, so tests read
 * their result from there. Pen, opacity and code belong to the selected slot, so selectPreset or
 * selectToolSlot has to come before the setters or they change another slot. Tests with a _data
 * partner run once per row, with a new scene each time.
 */
#include "annotation/arrow.h"
#include "annotation/delitem.h"
#include "annotation/eclipse.h"
#include "annotation/fluospathline.h"
#include "annotation/line.h"
#include "annotation/paintwidget.h"
#include "annotation/pathline.h"
#include "annotation/pixmap.h"
#include "annotation/rect.h"
#include "sceneevents.h"
#include "annotation/triangle.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace SceneEvents;

namespace {
// A scene of 400 x 300 at the origin with drawing on and pen 1 selected.
struct Fixture
{
    // Tests that cast an int to Variant build the fixture with braces; with parentheses, Fixture
    // f(PaintWidget::Variant(variant)) would declare a function named f.
    explicit Fixture(PaintWidget::Variant v)
        : scene(nullptr, v)
    {
        // Without an explicit rectangle a QGraphicsScene reports one that grows with its items,
        // and the tests at the edges would have no fixed border to measure from.
        scene.setSceneRect(0, 0, 400, 300);
        scene.drawEnabled = true;
    }
    // A flattened layer, black all over, as the scene's pixmap layer.
    Pixmap *addInkLayer()
    {
        // The format needs an alpha channel, because the eraser tests look for pixels whose alpha
        // has dropped to 0.
        QImage ink(400, 300, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::black);
        auto *layer = new Pixmap;
        // The image is fully opaque at this point. NoOpaqueDetection keeps Qt from inspecting the
        // pixels and picking a pixmap format without alpha on that ground.
        layer->setPixmap(QPixmap::fromImage(ink, Qt::NoOpaqueDetection));
        scene.addItem(layer);
        // Adding the item hands its ownership to the scene, but the layer also has to be entered
        // here, since this is where the eraser looks for it.
        scene.pixmapLayer = layer;
        return layer;
    }
    QList<Shape *> shapes() const
    {
        // Ascending order lists the lowest item first, so last() on the result is the topmost
        // shape. Items that are not a Shape, such as a background picture, are left out.
        QList<Shape *> out;
        for (QGraphicsItem *i : scene.items(Qt::AscendingOrder))
            if (auto *s = dynamic_cast<Shape *>(i))
                out << s;
        return out;
    }
    // Held by value, so the scene and the items still in it end with the fixture. Pointers to
    // those items must not outlive it.
    PaintWidget scene;
};
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot ending in _data only supplies rows for the test of the same name.
class TestPaintWidget : public QObject
{
    Q_OBJECT

private slots:
    void initialPens();
    void metaObjectSlots();
    void drawingOffCreatesNothing_data();
    void drawingOffCreatesNothing();
    void pressTest_data();
    void pressTest();
    void moveTest_data();
    void moveTest();
    void codesCreateTheirItems_data();
    void codesCreateTheirItems();
    void hoverAfterReleaseKeepsLastItem();
    void movesOutsideAreSkippedNotClipped();
    void removeToolRemovesOneAndHistoryKeepsIt();
    void removingTheLayerForgetsIt();
    void penCommands_data();
    void penCommands();
    void opacityPerPreset();
    void penChangeLeavesDrawnItems();
    void eraserBeforeLayerDoesNothing();
    void eraserUsesViewerRadius_data();
    void eraserUsesViewerRadius();
    void unknownCodeDrawsNothing();
    void clearAnnotationsKeepsBackground();
    void clearDuringRemoveEndsTheGesture();
};

void TestPaintWidget::initialPens()
{
    // Built without the fixture, which would switch drawing on and hide the default checked
    // further down.
    PaintWidget scene(nullptr, PaintWidget::Comparison);
    const QColor colours[] = {{0, 255, 127}, {0, 0, 255}, {255, 0, 0}, {0, 255, 255}};
    const double opacities[] = {0.6, 1.0, 1.0, 1.0};
    const Shape::Code codes[] = {Shape::PenLine, Shape::PenArrow, Shape::PenCurve,
                                 Shape::PenFluorescence};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(scene.pens[i].width(), 5);
        QCOMPARE(scene.pens[i].style(), Qt::SolidLine);
        QCOMPARE(scene.pens[i].capStyle(), Qt::SquareCap);
        QCOMPARE(scene.pens[i].joinStyle(), Qt::BevelJoin);
        QCOMPARE(scene.pens[i].color(), colours[i]);
        QCOMPARE(scene.opacities[i], opacities[i]);
        QCOMPARE(scene.codes[i], codes[i]);
    }
    // The current values are pointers into the preset arrays, so a write through currentPen edits
    // the selected preset itself. pressTest and moveTest set the pen width that way.
    QCOMPARE(scene.currentPen, &scene.pens[0]);
    QCOMPARE(scene.currentOpacity, &scene.opacities[0]);
    QCOMPARE(scene.currentCode, &scene.codes[0]);
    QVERIFY(!scene.drawEnabled);
    QVERIFY(!scene.fillShapes);
    QCOMPARE(scene.eraserRadius, 10);
    QVERIFY(!scene.pixmapLayer && !scene.backgroundItem && !scene.currentItem);
    QVERIFY(!scene.parent());
}

// Pins the exact signatures and their order, as connections made by name depend on the text.
// Another signal, slot or invokable method in PaintWidget makes this fail until the list is
// extended.
void TestPaintWidget::metaObjectSlots()
{
    // methodOffset() is the index of the first method the class itself adds, so everything
    // inherited from QGraphicsScene and QObject is skipped.
    const QMetaObject &mo = PaintWidget::staticMetaObject;
    QStringList names;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        names << QString::fromLatin1(mo.method(i).methodSignature());
    QCOMPARE(names, QStringList({"setCurrentShape(Shape::Code)", "setpaintwidget_pen(int)",
                                 "setpaintwidget_opacity(int)"}));
}

// A new scene starts with drawing off, which is how the fast-capture window keeps it.
void TestPaintWidget::drawingOffCreatesNothing_data()
{
    // The enum travels through the table as an int, which needs no metatype declaration, and is
    // cast back in the test.
    QTest::addColumn<int>("variant");
    QTest::newRow("comparison") << int(PaintWidget::Comparison);
    QTest::newRow("viewer") << int(PaintWidget::Viewer);
    QTest::newRow("fast capture") << int(PaintWidget::FastCapture);
}

void TestPaintWidget::drawingOffCreatesNothing()
{
    QFETCH(int, variant);
    PaintWidget scene(nullptr, PaintWidget::Variant(variant));
    scene.setSceneRect(0, 0, 400, 300);
    QVERIFY(!scene.drawEnabled);
    stroke(&scene, {{100, 100}, {150, 150}});
    QVERIFY(scene.items().isEmpty());
    QVERIFY(!scene.currentItem);
}

// In the comparison variant a press draws only if it is further from the edge than the pen is
// wide. With width 30, x = 29 fails and x = 31 passes; the test is strict, so width 5 at x = 5
// fails too. The other variants only ask for a point strictly inside the scene, so x = 1 is enough
// even for width 30.
void TestPaintWidget::pressTest_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<bool>("draws");
    const int cmp = PaintWidget::Comparison, view = PaintWidget::Viewer,
              fast = PaintWidget::FastCapture;
    QTest::newRow("comparison, width 30, 29 inside") << cmp << 30 << 29.0 << false;
    QTest::newRow("comparison, width 30, 31 inside") << cmp << 30 << 31.0 << true;
    QTest::newRow("comparison, width 5, exactly 5 inside") << cmp << 5 << 5.0 << false;
    QTest::newRow("viewer, width 30, 1 inside") << view << 30 << 1.0 << true;
    QTest::newRow("fast capture, width 30, 1 inside") << fast << 30 << 1.0 << true;
    for (int v : {cmp, view, fast})
        QTest::addRow("variant %d, on the left edge", v) << v << 1 << 0.0 << false;
    QTest::newRow("viewer, right edge") << view << 1 << 400.0 << false;
}

void TestPaintWidget::pressTest()
{
    QFETCH(int, variant);
    QFETCH(int, width);
    QFETCH(qreal, x);
    QFETCH(bool, draws);
    Fixture f{PaintWidget::Variant(variant)};
    f.scene.currentPen->setWidth(width);
    // y = 150 is half the scene's height, so only x decides. There is no release: the item has to
    // exist from the press on.
    press(&f.scene, QPointF(x, 150));
    QCOMPARE(f.scene.items().size(), draws ? 1 : 0);
    QCOMPARE(f.scene.currentItem != nullptr, draws);
}

// Here the margin belongs to the viewer, the reverse of pressTest. At x = 371 only 29 of the 400
// remain, less than the pen width of 30, and the move is ignored; at 369 there are 31 and the line
// follows. The other variants accept any x strictly below 400.
void TestPaintWidget::moveTest_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<bool>("follows");
    // Pen width 30, a line started in the middle, then the pointer near the right edge.
    QTest::newRow("comparison: up to the edge") << int(PaintWidget::Comparison) << 399.0 << true;
    QTest::newRow("comparison: on the edge") << int(PaintWidget::Comparison) << 400.0 << false;
    QTest::newRow("viewer: 29 from the edge") << int(PaintWidget::Viewer) << 371.0 << false;
    QTest::newRow("viewer: 31 from the edge") << int(PaintWidget::Viewer) << 369.0 << true;
    QTest::newRow("fast capture: strict") << int(PaintWidget::FastCapture) << 399.0 << true;
}

void TestPaintWidget::moveTest()
{
    QFETCH(int, variant);
    QFETCH(qreal, x);
    QFETCH(bool, follows);
    Fixture f{PaintWidget::Variant(variant)};
    f.scene.currentPen->setWidth(30);
    // The centre is at least 150 from every edge, more than the pen width, so the press draws in
    // each variant and only the move is under test.
    press(&f.scene, QPointF(200, 150));
    move(&f.scene, QPointF(x, 150));
    auto *line = dynamic_cast<Line *>(f.scene.currentItem);
    QVERIFY(line);
    // An ignored move leaves the end point where it was, so one comparison with follows covers
    // both outcomes.
    QCOMPARE(line->line().p2() == QPointF(x, 150), follows);
}

// The filled column says whether fillShapes may give the item a solid brush. The line, the arrow
// and both freehand kinds must stay unfilled although the test switches filling on.
void TestPaintWidget::codesCreateTheirItems_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("filled");
    QTest::newRow("line") << int(Shape::PenLine) << "Line" << false;
    QTest::newRow("rect") << int(Shape::PenRect) << "Rect" << true;
    QTest::newRow("curve") << int(Shape::PenCurve) << "PathLine" << false;
    QTest::newRow("triangle") << int(Shape::PenTriangle) << "Triangle" << true;
    QTest::newRow("ellipse") << int(Shape::PenEllipse) << "Eclipse" << true;
    QTest::newRow("arrow") << int(Shape::PenArrow) << "Arrow" << false;
    QTest::newRow("fluorescent") << int(Shape::PenFluorescence) << "FluosPathLine" << false;
}

void TestPaintWidget::codesCreateTheirItems()
{
    QFETCH(int, code);
    QFETCH(QString, type);
    QFETCH(bool, filled);
    Fixture f(PaintWidget::Comparison);
    // Slot 2 is chosen because it is not the initial one: a setter that wrote to slot 0 regardless
    // would be caught by the checks on codes[2] and pens[2].
    f.scene.selectPreset(2);
    f.scene.setCurrentShape(Shape::Code(code));
    QCOMPARE(f.scene.codes[2], Shape::Code(code));
    f.scene.fillShapes = true;
    // Has to come before the strokes, since an item takes its opacity when it is created and does
    // not follow later changes.
    f.scene.setpaintwidget_opacity(40);
    stroke(&f.scene, {{100, 100}, {150, 130}});
    // The second stroke shows that the code stays selected after a release and that each press
    // makes a new item.
    stroke(&f.scene, {{200, 100}, {250, 130}});

    const QList<Shape *> shapes = f.shapes();
    QCOMPARE(shapes.size(), 2);
    Shape *s = shapes.last(); // drawn later, stacked above
    QCOMPARE(f.scene.currentItem, s);
    auto *item = dynamic_cast<QAbstractGraphicsShapeItem *>(s);
    // QGraphicsLineItem does not derive from QAbstractGraphicsShapeItem, so the pen has to be read
    // through one of two separate classes, and exactly one of these casts is expected to succeed.
    auto *lineItem = dynamic_cast<QGraphicsLineItem *>(s);
    QVERIFY(item || lineItem);
    const QGraphicsItem *g = item ? static_cast<QGraphicsItem *>(item) : lineItem;
    // QCOMPARE allows doubles a small relative tolerance, so 40 percent need not come out as
    // exactly the literal 0.4.
    QCOMPARE(g->opacity(), 0.4);
    QCOMPARE(item ? item->pen() : lineItem->pen(), f.scene.pens[2]);
    QCOMPARE(item && item->brush().style() == Qt::SolidPattern, filled);
    // A drawn item has no parent and no flags such as ItemIsMovable or ItemIsSelectable, with
    // which Qt would start to move or select it by itself.
    QVERIFY(g->topLevelItem() == g && g->flags() == QGraphicsItem::GraphicsItemFlags());

    QString actual;
    // The last match wins, so a class derived from another one in this list has to be tested after
    // its base.
    if (dynamic_cast<Line *>(s)) actual = "Line";
    if (dynamic_cast<Rect *>(s)) actual = "Rect";
    if (dynamic_cast<PathLine *>(s)) actual = "PathLine";
    if (dynamic_cast<Triangle *>(s)) actual = "Triangle";
    if (dynamic_cast<Eclipse *>(s)) actual = "Eclipse";
    if (dynamic_cast<Arrow *>(s)) actual = "Arrow";
    if (dynamic_cast<FluosPathLine *>(s)) actual = "FluosPathLine";
    QCOMPARE(actual, type);
    if (auto *a = dynamic_cast<Arrow *>(s))
        QCOMPARE(a->clampRect, QRectF(0, 0, 400, 300));
    if (auto *t = dynamic_cast<Triangle *>(s))
        QCOMPARE(t->clampRect, QRectF(0, 0, 400, 300));
}

// currentItem still points at the finished line after the release, so a move with no button down
// has to be ignored instead of dragging the end to (300, 200).
void TestPaintWidget::hoverAfterReleaseKeepsLastItem()
{
    Fixture f(PaintWidget::Comparison);
    stroke(&f.scene, {{100, 100}, {150, 150}});
    auto *line = dynamic_cast<Line *>(f.scene.currentItem);
    QVERIFY(line);
    QVERIFY(f.scene.buttonReleased);
    hover(&f.scene, QPointF(300, 200));
    QCOMPARE(line->line(), QLineF(100, 100, 150, 150));
}

void TestPaintWidget::movesOutsideAreSkippedNotClipped()
{
    Fixture f(PaintWidget::Comparison);
    f.scene.selectPreset(2); // freehand
    press(&f.scene, QPointF(100, 100));
    move(&f.scene, QPointF(200, 100));
    move(&f.scene, QPointF(500, 100)); // outside: skipped
    move(&f.scene, QPointF(200, 200)); // joined to (200, 100) by a chord
    auto *curve = dynamic_cast<PathLine *>(f.scene.currentItem);
    // Three elements are the start at (100, 100), then (200, 100) and (200, 200). A clipped move
    // would have added a fourth one at the right edge.
    QCOMPARE(curve->path().elementCount(), 3);
    QCOMPARE(curve->path().currentPosition(), QPointF(200, 200));
    // 100 across plus 100 down; a detour to the edge would make it longer.
    QCOMPARE(curve->path().length(), 200.0);
}

// One press takes out just the topmost stroke under it, passes over the background, and leaves the
// stroke in the history instead of destroying it.
void TestPaintWidget::removeToolRemovesOneAndHistoryKeepsIt()
{
    Fixture f(PaintWidget::Viewer);
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    auto *picture = f.scene.addPixmap(QPixmap::fromImage(white));
    // Marks the picture as background. It covers the whole scene and so lies under every press,
    // and this is what exempts it from removal.
    f.scene.setBackgroundItem(picture);
    f.scene.selectPreset(3); // fluorescent: a QObject we can watch
    stroke(&f.scene, {{100, 100}, {200, 100}});
    // The two strokes run 4 apart with a pen 5 wide, so the press at y = 102 falls on both and the
    // stacking order has to decide.
    stroke(&f.scene, {{100, 104}, {200, 104}});
    // A QPointer turns null when its object is destroyed, which lets the test tell a stroke that
    // was only taken out of the scene from one that was deleted.
    QPointer<FluosPathLine> upper = dynamic_cast<FluosPathLine *>(f.scene.currentItem);
    QVERIFY(upper);

    // The tool slot comes first; otherwise setCurrentShape would overwrite the code stored in
    // preset 3.
    f.scene.selectToolSlot();
    f.scene.setCurrentShape(Shape::PenRemove);
    press(&f.scene, QPointF(150, 102));
    // During the gesture currentItem is a Delitem and not a drawing, and this flag marks it for
    // deletion at the release.
    QVERIFY(f.scene.deleteOnRelease);
    QVERIFY(dynamic_cast<Delitem *>(f.scene.currentItem));
    // Moves onto the centre line of the lower stroke, which must survive: a gesture removes at
    // most what its press took.
    move(&f.scene, QPointF(150, 100));
    release(&f.scene, QPointF(150, 100));

    // The topmost stroke was taken out; the history keeps it for an undo and destroys it
    // when it forgets the step.
    QVERIFY(upper);
    QVERIFY(!upper->scene());
    QCOMPARE(f.shapes().size(), 1);
    // The picture and the lower stroke; the Delitem has gone as well.
    QCOMPARE(f.scene.items().size(), 2);
    QVERIFY(!f.scene.currentItem);
    QVERIFY(!f.scene.deleteOnRelease);
    f.scene.history.clear();
    QVERIFY(!upper);

    // On the picture with no stroke near: nothing goes, the picture least of all.
    stroke(&f.scene, {{300, 250}, {300, 250}});
    QCOMPARE(f.scene.items().size(), 2);
}

// The layer fills the scene, so the press hits it anywhere. Unlike the background it can be
// removed, and pixmapLayer must be reset along with it, or the eraser would go on working on an
// item that is no longer in the scene.
void TestPaintWidget::removingTheLayerForgetsIt()
{
    Fixture f(PaintWidget::Comparison);
    f.addInkLayer();

    f.scene.selectToolSlot();
    f.scene.setCurrentShape(Shape::PenRemove);
    stroke(&f.scene, {{100, 100}, {100, 100}});
    QVERIFY(f.scene.items().isEmpty());
    QVERIFY(!f.scene.pixmapLayer);

    // An eraser press afterwards finds no layer and does nothing.
    f.scene.setCurrentShape(Shape::PenEraser);
    stroke(&f.scene, {{100, 100}, {120, 100}});
    QVERIFY(f.scene.items().isEmpty());
}

void TestPaintWidget::penCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    const int solid = Qt::SolidLine;
    const int widths[] = {1, 3, 5, 10, 20, 30};
    // Commands 0 to 5 are positions in the width table and not widths: command 4 gives width 20.
    for (int w = 0; w <= 5; ++w)
        QTest::addRow("width command %d", w) << w << widths[w] << solid;
    const int styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                          Qt::DashDotDotLine};
    // Commands from 10 on select a style, so 12 is entry 2, the dotted line. The width keeps its
    // default of 5.
    for (int s = 10; s <= 14; ++s)
        QTest::addRow("style command %d", s) << s << 5 << styles[s - 10];
    // Values just outside both ranges, in the gap between them and far away must leave the pen as
    // it was.
    for (int ignored : {-1, 6, 7, 9, 15, 100})
        QTest::addRow("ignored %d", ignored) << ignored << 5 << solid;
}

void TestPaintWidget::penCommands()
{
    QFETCH(int, command);
    QFETCH(int, width);
    QFETCH(int, style);
    PaintWidget scene(nullptr, PaintWidget::Comparison);
    scene.selectPreset(1);
    scene.setpaintwidget_pen(command);
    QCOMPARE(scene.pens[1].width(), width);
    QCOMPARE(int(scene.pens[1].style()), style);
    // The pen of a newly built scene serves as reference, showing that commands sent while preset
    // 1 is selected do not reach preset 0.
    QCOMPARE(scene.pens[0], PaintWidget(nullptr, PaintWidget::Comparison).pens[0]);
}

// Opacity arrives as a whole percentage and is stored as a fraction for the selected preset only.
// 1 to 100 is accepted, so 1 becomes 0.01; 0, 101 and -5 leave the earlier 0.4 in place.
void TestPaintWidget::opacityPerPreset()
{
    PaintWidget scene(nullptr, PaintWidget::Viewer);
    scene.selectPreset(1);
    scene.setpaintwidget_opacity(40);
    QCOMPARE(scene.opacities[1], 0.4);
    QCOMPARE(scene.opacities[0], 0.6);
    for (int ignored : {0, 101, -5})
        scene.setpaintwidget_opacity(ignored);
    QCOMPARE(scene.opacities[1], 0.4);
    scene.setpaintwidget_opacity(1);
    QCOMPARE(scene.opacities[1], 0.01);
    scene.setpaintwidget_opacity(100);
    QCOMPARE(scene.opacities[1], 1.0);
}

// An item copies pen and opacity when it is created. Command 5 (width 30), command 11 (dashed) and
// 20 percent change the preset, while the line keeps width 5, solid and 0.6.
void TestPaintWidget::penChangeLeavesDrawnItems()
{
    Fixture f(PaintWidget::Comparison);
    stroke(&f.scene, {{100, 100}, {150, 150}});
    auto *line = dynamic_cast<Line *>(f.scene.currentItem);
    f.scene.setpaintwidget_pen(5);
    f.scene.setpaintwidget_pen(11);
    f.scene.setpaintwidget_opacity(20);
    QCOMPARE(line->pen().width(), 5);
    QCOMPARE(line->pen().style(), Qt::SolidLine);
    QCOMPARE(line->opacity(), 0.6);
}

// The eraser works on the pixmap layer only. Without one it neither creates a layer nor touches
// the line it starts on, and currentItem no longer points at that line.
void TestPaintWidget::eraserBeforeLayerDoesNothing()
{
    Fixture f(PaintWidget::Viewer);
    stroke(&f.scene, {{100, 100}, {150, 150}});
    f.scene.selectToolSlot();
    f.scene.setCurrentShape(Shape::PenEraser);
    stroke(&f.scene, {{100, 100}, {120, 120}});
    QVERIFY(!f.scene.currentItem);
    QCOMPARE(f.scene.items().size(), 1);
}

void TestPaintWidget::eraserUsesViewerRadius_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("radius");
    QTest::newRow("viewer takes the scene's radius") << int(PaintWidget::Viewer) << 40;
    QTest::newRow("comparison keeps 10") << int(PaintWidget::Comparison) << 10;
}

void TestPaintWidget::eraserUsesViewerRadius()
{
    QFETCH(int, variant);
    QFETCH(int, radius);
    Fixture f{PaintWidget::Variant(variant)};
    Pixmap *layer = f.addInkLayer();
    f.scene.eraserRadius = 40;
    f.scene.selectToolSlot();
    f.scene.setCurrentShape(Shape::PenEraser);

    // Press and release at one point, so the erased area reaches just one radius from (200, 150).
    stroke(&f.scene, {{200, 150}, {200, 150}});
    QCOMPARE(layer->eraserRadius, radius);
    const QImage after = layer->pixmap().toImage();
    // For radius 40 the pixel at x = 239 must be clear and the one at 242 untouched; for radius 10
    // these are 209 and 212. The pixels in between are left unchecked because the rim may fall on
    // them.
    QCOMPARE(qAlpha(after.pixel(200 + radius - 1, 150)), 0);
    QCOMPARE(qAlpha(after.pixel(200 + radius + 2, 150)), 255);
}

void TestPaintWidget::unknownCodeDrawsNothing()
{
    Fixture f(PaintWidget::Comparison);
    stroke(&f.scene, {{100, 100}, {150, 150}});
    auto *line = dynamic_cast<Line *>(f.scene.currentItem);
    f.scene.setCurrentShape(Shape::Code(41)); // e.g. from a corrupt stored shape
    stroke(&f.scene, {{300, 200}, {320, 220}});
    QCOMPARE(f.scene.items().size(), 1);
    QCOMPARE(line->line(), QLineF(100, 100, 150, 150));
    // Had currentItem kept pointing at the first line, the moves of the second stroke would have
    // stretched it.
    QVERIFY(!f.scene.currentItem);
}

void TestPaintWidget::clearAnnotationsKeepsBackground()
{
    Fixture f(PaintWidget::Viewer);
    // Any graphics item can serve as the background: a plain rectangle here, a pixmap in the
    // remove test.
    auto *picture = f.scene.addRect(0, 0, 400, 300);
    f.scene.setBackgroundItem(picture);
    stroke(&f.scene, {{100, 100}, {150, 150}});
    auto *layer = new Pixmap;
    f.scene.addItem(layer);
    f.scene.pixmapLayer = layer;
    f.scene.clearAnnotations();
    QCOMPARE(f.scene.items(), QList<QGraphicsItem *>{picture});
    // Both pointers have to be reset together with the items, or the next press or erase would use
    // one that is gone.
    QVERIFY(!f.scene.pixmapLayer);
    QVERIFY(!f.scene.currentItem);
}

// The viewer empties the scene when the frame size changes, which may fall between the
// remove tool's press and release: the stroke taken out at the press must go as well,
// and the release must find nothing left to do.
void TestPaintWidget::clearDuringRemoveEndsTheGesture()
{
    Fixture f(PaintWidget::Comparison);
    f.scene.selectPreset(3); // fluorescent: a QObject we can watch
    stroke(&f.scene, {{100, 100}, {200, 100}});
    QPointer<FluosPathLine> taken = dynamic_cast<FluosPathLine *>(f.scene.currentItem);
    QVERIFY(taken);

    f.scene.selectToolSlot();
    f.scene.setCurrentShape(Shape::PenRemove);
    press(&f.scene, QPointF(150, 100));
    QVERIFY(f.scene.items().isEmpty()); // out of the scene, held by the remove tool
    f.scene.clearAnnotations();
    // The stroke was in no scene at this moment, so emptying the scene alone would not have
    // destroyed it.
    QVERIFY(!taken);
    QVERIFY(!f.scene.deleteOnRelease);
    QVERIFY(!f.scene.currentItem);
    // With the flag and currentItem already reset, the release must not delete anything a second
    // time.
    release(&f.scene, QPointF(150, 100));
    QVERIFY(!f.scene.currentItem);
}

// Creates the application object that pixmaps need before any test runs. The .moc file is included
// below because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestPaintWidget)
#include "tst_paintwidget.moc"
