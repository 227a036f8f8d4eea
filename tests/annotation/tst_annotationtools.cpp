/*
 * Drives the annotation tools on a real scene and view and checks what they leave behind: the
 * scene's current pen, opacity and shape slots, the signals sent, the cursor and drag mode of the
 * view, and the pixels of the flattened layer. Tests that need a scene build their own, so no
 * drawing passes from one to the next. Strokes go straight to the scene, pickers are worked
 * through their own buttons and slider, and a callback answers for the colour dialog. The preset
 * tests write settings under names of their own and load them into new scenes.
 */
#include "annotation/annotationtools.h"
#include "annotation/paintwidget.h"
#include "annotation/penpresets.h"
#include "annotation/pixmap.h"
#include "annotation/qwinpenstyle.h"
#include "annotation/qwinpenwidth.h"
#include "annotation/qwinsetopacity.h"
#include "annotation/qwinsetshape.h"
#include "sceneevents.h"
#include "settingsscope.h"
#include "annotation/toolicons.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace SceneEvents;

namespace {
// A 400 x 300 scene in a view of the same size, with the shared tools on it. The colour
// dialog is answered by `answer` and its calls counted.
struct Fixture
{
    explicit Fixture(PaintWidget::Variant v = PaintWidget::Comparison)
        : scene(nullptr, v)
        , view(&scene)
        , tools(&scene, &view)
    {
        view.resize(400, 300);
        scene.setSceneRect(0, 0, 400, 300);
        // Answers at once, where a modal dialog would block the test. The lambda holds this
        // fixture's address. Until a test sets answer it is an invalid colour, which the tools
        // take as cancelled.
        tools.askColour = [this](const QColor &initial) {
            ++colourAsked;
            askedWith = initial;
            return answer;
        };
    }
    ~Fixture() { view.setScene(nullptr); }

    QList<QGraphicsItem *> items() const { return scene.items(Qt::AscendingOrder); }
    void hidePickers()
    {
        // The pickers are of four classes, so the casts give the list one element type. acts()
        // takes a visible picker as proof that it opened, so none may stay open from an earlier
        // step.
        for (QWidget *w : {static_cast<QWidget *>(tools.widthPicker()),
                           static_cast<QWidget *>(tools.stylePicker()),
                           static_cast<QWidget *>(tools.opacityPicker()),
                           static_cast<QWidget *>(tools.shapePicker())})
            w->hide();
    }

    PaintWidget scene;
    QGraphicsView view;
    AnnotationTools tools;
    QColor answer;
    QColor askedWith;
    int colourAsked = 0;
};

// The live picture of the viewer: an opaque grey frame at the scene origin.
QGraphicsRectItem *addLivePicture(PaintWidget &scene, const QSizeF &size)
{
    auto *picture = new QGraphicsRectItem(0, 0, size.width(), size.height());
    // Without a pen the bounding rectangle is exactly the given size; the default pen of width 1
    // would add half a unit on each side, and the layer is expected to have the picture's size.
    picture->setPen(Qt::NoPen);
    picture->setBrush(Qt::gray);
    scene.addItem(picture);
    scene.setBackgroundItem(picture);
    return picture;
}

// Needs a layer: it must not be called before the eraser was chosen or after a clear. x and y are
// the layer's own pixels, which match scene coordinates here because the layer lies at the origin.
QRgb layerPixel(const PaintWidget &scene, int x, int y)
{
    return scene.pixmapLayer->pixmap().toImage().pixel(x, y);
}

// modeGates_data() counts through both enums and uses their values as indices into its name
// tables, so the order here and there must agree. The values are no pen numbers: Pen3 is 1.
enum Tool { Pen1, Pen3, Pen4, Remove, Eraser };
enum Action { Width, Style, Opacity, Colour, Fill, ShapeAction };

void select(AnnotationTools &tools, Tool tool)
{
    switch (tool) {
    case Pen1: tools.selectPen(1); break;
    case Pen3: tools.selectPen(3); break;
    case Pen4: tools.selectPen(4); break;
    case Remove: tools.selectRemove(); break;
    case Eraser: tools.selectEraser(); break;
    }
}

// Performs the action and tells whether it did anything.
bool acts(Fixture &f, Action action)
{
    AnnotationTools &t = f.tools;
    switch (action) {
    case Width: t.openWidthPicker(); return t.widthPicker()->isVisible();
    case Style: t.openStylePicker(); return t.stylePicker()->isVisible();
    case Opacity: t.openOpacityPicker(); return t.opacityPicker()->isVisible();
    case ShapeAction: t.openShapePicker(); return t.shapePicker()->isVisible();
    case Colour: {
        // Counts the calls instead of comparing the pen's colour, since the fixture's default
        // answer changes nothing.
        const int before = f.colourAsked;
        t.chooseColour();
        return f.colourAsked > before;
    }
    case Fill: {
        const bool before = f.scene.fillShapes;
        t.toggleFill();
        return f.scene.fillShapes != before;
    }
    }
    return false;
}

int checkedIndex(QWinPenWidth *p)
{
    // Gives -1 when none of the six buttons is checked, as with a width the picker does not offer.
    for (int i = 0; i < 6; ++i)
        if (p->radioButton(i)->isChecked())
            return i;
    return -1;
}

// A stroke of pen 1 (width 5, opaque after a fresh opacity) across the scene at height y.
void drawStroke(PaintWidget &scene, qreal y)
{
    stroke(&scene, {QPointF(50, y), QPointF(150, y), QPointF(250, y)});
}
} // namespace

class TestAnnotationTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectPen_data();
    void selectPen();
    void removeToolKeepsPenAndOpacity();
    void handToolStopsDrawingOnly();
    void modeGates_data();
    void modeGates();
    void pickersOpenOnTheCurrentValue();
    void pickersChangeTheSelectedPenOnly();
    void shapePickerSetsCodeAndIcon();
    void shapeIconOnlyForPenShapes_data();
    void shapeIconOnlyForPenShapes();
    void colourDialog_data();
    void colourDialog();
    void fillToggles();
    void viewerIconTables();
    void flattenReplacesItemsByOneLayer();
    void eraserClearsDiscsAndNewStrokesGoAbove();
    void clearRemovesLayerToo();
    void viewerKeepsLivePictureOutOfLayer();
    void viewerEraserCycle();
    void comparisonEraserKeepsItsSize();
    void presetDefaultsOnFirstRun();
    void storedPresets_data();
    void storedPresets();
    void corruptSettingsFile_data();
    void corruptSettingsFile();
    void presetsRoundTrip();
    void loadPresetsShowsRestoredShapes();
};

void TestAnnotationTools::initTestCase()
{
    // Lets QSignalSpy record Shape::Code arguments, which the tests read back as that type.
    qRegisterMetaType<Shape::Code>();
}

void TestAnnotationTools::selectPen_data()
{
    QTest::addColumn<int>("pen");
    for (int pen = 1; pen <= 4; ++pen)
        QTest::addRow("pen %d", pen) << pen;
}

void TestAnnotationTools::selectPen()
{
    QFETCH(int, pen);
    Fixture f;
    // Starts from the hand's drag mode, so that NoDrag below can only come from choosing the pen.
    f.view.setDragMode(QGraphicsView::ScrollHandDrag);
    f.scene.codes[3] = Shape::PenLine; // whatever the slot held
    QSignalSpy marks(&f.tools, &AnnotationTools::selectionMarked);

    f.tools.selectPen(pen);
    QCOMPARE(f.tools.currentTool(), pen);
    QCOMPARE(f.view.dragMode(), QGraphicsView::NoDrag);
    QCOMPARE(f.view.viewport()->cursor().shape(), f.tools.cursors().penCursor.shape());
    QCOMPARE(marks.count(), 1);
    QCOMPARE(marks.last().at(0).toInt(), pen);
    // Pens count from 1 and slots from 0, so pen 3 works on pens[2]. The addresses are compared,
    // not the values: the scene must point into its arrays, so that a later change reaches the
    // stored pen.
    QCOMPARE(f.scene.currentPen, &f.scene.pens[pen - 1]);
    QCOMPARE(f.scene.currentOpacity, &f.scene.opacities[pen - 1]);
    QCOMPARE(f.scene.currentCode, &f.scene.codes[pen - 1]);
    QVERIFY(f.scene.drawEnabled);
    if (pen == 4)
        QCOMPARE(f.scene.codes[3], Shape::PenFluorescence);

    // It draws at once.
    drawStroke(f.scene, 100);
    QCOMPARE(f.items().size(), 1);
}

void TestAnnotationTools::removeToolKeepsPenAndOpacity()
{
    Fixture f;
    f.tools.selectPen(2);
    QSignalSpy marks(&f.tools, &AnnotationTools::selectionMarked);
    QSignalSpy shapes(&f.tools, &AnnotationTools::changeCurrentShape);
    f.tools.selectRemove();
    QCOMPARE(f.tools.currentTool(), int(AnnotationTools::RemoveTool));
    QCOMPARE(marks.last().at(0).toInt(), int(AnnotationTools::NoMark));
    QCOMPARE(shapes.last().at(0).value<Shape::Code>(), Shape::PenRemove);
    // The fifth slot belongs to the remove tool. Only the shape pointer moves there; pen and
    // opacity still point at pen 2, so going back loses nothing.
    QCOMPARE(f.scene.currentCode, &f.scene.codes[4]);
    QCOMPARE(*f.scene.currentCode, Shape::PenRemove);
    QCOMPARE(f.scene.currentPen, &f.scene.pens[1]);
    QCOMPARE(f.scene.currentOpacity, &f.scene.opacities[1]);
    QCOMPARE(f.scene.codes[1], Shape::PenArrow); // pen 2 keeps its shape
    QCOMPARE(f.view.viewport()->cursor().shape(), f.tools.cursors().removeCursor.shape());
}

void TestAnnotationTools::handToolStopsDrawingOnly()
{
    Fixture f(PaintWidget::Viewer);
    f.tools.selectPen(3);
    QSignalSpy marks(&f.tools, &AnnotationTools::selectionMarked);
    f.tools.selectHand();
    QCOMPARE(f.view.dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(!f.scene.drawEnabled);
    QCOMPARE(marks.last().at(0).toInt(), int(AnnotationTools::MoveMark));
    // The hand is no current tool: pen 3 stays selected underneath, and only the drawing is
    // switched off.
    QCOMPARE(f.tools.currentTool(), 3);
    // Width and the other pen settings still act on pen 3.
    f.tools.openWidthPicker();
    QVERIFY(f.tools.widthPicker()->isVisible());
    f.hidePickers();
    f.tools.selectPen(1);
    QCOMPARE(f.view.dragMode(), QGraphicsView::NoDrag);
    QVERIFY(f.scene.drawEnabled);
}

void TestAnnotationTools::modeGates_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("acts");
    const char *const toolNames[] = {"pen 1", "pen 3", "fluorescent", "remove", "eraser"};
    const char *const actionNames[] = {"width", "style", "opacity", "colour", "fill", "shape"};
    for (int tool = Pen1; tool <= Eraser; ++tool) {
        for (int action = Width; action <= ShapeAction; ++action) {
            // Pens 1 and 3 accept all six actions, the fluorescent pen all but fill and shape, the
            // remove tool and the eraser none. That makes 30 rows, 16 of them expected to act.
            bool expected = tool == Pen1 || tool == Pen3;
            if (tool == Pen4)
                expected = action != Fill && action != ShapeAction;
            QTest::addRow("%s %s", toolNames[tool], actionNames[action])
                << tool << action << expected;
        }
    }
}

void TestAnnotationTools::modeGates()
{
    QFETCH(int, tool);
    QFETCH(int, action);
    QFETCH(bool, acts);
    Fixture f;
    select(f.tools, Tool(tool));
    // The scope operator reaches the function, since the fetched value of the same name hides it.
    QCOMPARE(::acts(f, Action(action)), acts);
    f.hidePickers();
}

void TestAnnotationTools::pickersOpenOnTheCurrentValue()
{
    Fixture f;
    f.tools.selectPen(2);
    f.scene.pens[1].setWidth(7); // only stored settings give this
    f.scene.pens[1].setStyle(Qt::DashDotLine);
    f.scene.opacities[1] = 0.29;

    f.tools.openWidthPicker();
    // 7 is not one of the picker's widths, so no button may stay checked.
    QCOMPARE(checkedIndex(f.tools.widthPicker()), -1);
    f.scene.pens[1].setWidth(20);
    f.tools.openWidthPicker();
    QCOMPARE(checkedIndex(f.tools.widthPicker()), 4);

    f.tools.openStylePicker();
    // Button i stands for the pen style numbered i + 1 in Qt: button 3 is DashDotLine, 4, and
    // button 2 is DotLine, 3.
    QVERIFY(f.tools.stylePicker()->radioButton(3)->isChecked());

    f.tools.openOpacityPicker();
    // 0.29 * 100 is a little below 29 in floating point, so the slider value has to be rounded;
    // cutting it would give 28. Opening the picker must also not write the value back, as the next
    // line checks.
    QCOMPARE(f.tools.opacityPicker()->slider()->value(), 29);
    QCOMPARE(f.scene.opacities[1], 0.29);
    f.hidePickers();
}

void TestAnnotationTools::pickersChangeTheSelectedPenOnly()
{
    Fixture f;
    f.tools.selectPen(2);
    f.tools.widthPicker()->radioButton(5)->click();
    f.tools.stylePicker()->radioButton(2)->click();
    f.tools.opacityPicker()->slider()->setValue(40);
    QCOMPARE(f.scene.pens[1].width(), 30);
    QCOMPARE(f.scene.pens[1].style(), Qt::DotLine);
    QCOMPARE(f.scene.opacities[1], 0.4);
    QCOMPARE(f.scene.pens[0].width(), 5);
    QCOMPARE(f.scene.pens[0].style(), Qt::SolidLine);
    QCOMPARE(f.scene.opacities[0], 0.6);
}

void TestAnnotationTools::shapePickerSetsCodeAndIcon()
{
    Fixture f;
    QSignalSpy icons(&f.tools, &AnnotationTools::penShapeIcon);
    f.tools.selectPen(2);
    f.tools.shapePicker()->button(5)->click(); // ellipse
    QCOMPARE(f.scene.codes[1], Shape::PenEllipse);
    // One signal with pen number, shape and whether the button is shown selected; choosing the pen
    // itself must send none.
    QCOMPARE(icons.count(), 1);
    QCOMPARE(icons.last().at(0).toInt(), 2);
    QCOMPARE(icons.last().at(1).value<Shape::Code>(), Shape::PenEllipse);
    QCOMPARE(icons.last().at(2).toBool(), true);

    // Pen 2 now draws ellipses.
    drawStroke(f.scene, 100);
    // value(0) gives null on an empty list, so a stroke that left no item fails here without a
    // crash.
    QVERIFY(dynamic_cast<QGraphicsEllipseItem *>(f.items().value(0)));
}

void TestAnnotationTools::shapeIconOnlyForPenShapes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("tool"); // pen 1 … 3, or the remove tool
    QTest::addColumn<int>("pen");  // the button that gets it, 0 for none
    QTest::newRow("line on pen 1") << int(Shape::PenLine) << 1 << 1;
    QTest::newRow("triangle on pen 3") << int(Shape::PenTriangle) << 3 << 3;
    QTest::newRow("rect on pen 2") << int(Shape::PenRect) << 2 << 2;
    QTest::newRow("eraser") << int(Shape::PenEraser) << 1 << 0;
    QTest::newRow("remove") << int(Shape::PenRemove) << 1 << 0;
    QTest::newRow("fluorescence") << int(Shape::PenFluorescence) << 1 << 0;
    QTest::newRow("unknown") << 42 << 1 << 0;
    // 7 is this table's mark for the remove tool; a shape change then has no pen button to show
    // it.
    QTest::newRow("while removing") << int(Shape::PenArrow) << 7 << 0;
}

void TestAnnotationTools::shapeIconOnlyForPenShapes()
{
    QFETCH(int, code);
    QFETCH(int, tool);
    QFETCH(int, pen);
    Fixture f;
    if (tool == 7)
        f.tools.selectRemove();
    else
        f.tools.selectPen(tool);
    // Made after the tool is chosen, so that only the two calls below are counted.
    QSignalSpy icons(&f.tools, &AnnotationTools::penShapeIcon);
    f.tools.shapeChanged(Shape::Code(code));
    f.tools.initShapeChanged(Shape::Code(code));
    // Both calls send one signal for a pen shape, the first with the button selected, the second
    // with it normal; in the rows with pen 0 neither sends one.
    QCOMPARE(icons.count(), pen ? 2 : 0);
    if (pen) {
        QCOMPARE(icons.at(0).at(0).toInt(), pen);
        QCOMPARE(icons.at(0).at(2).toBool(), true);  // shown selected
        QCOMPARE(icons.at(1).at(2).toBool(), false); // shown normal
    }
}

void TestAnnotationTools::colourDialog_data()
{
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<QColor>("penColour");
    // An invalid colour is what a cancelled dialog returns. The pen then keeps its blue.
    QTest::newRow("cancelled keeps the colour") << QColor() << QColor(0, 0, 255);
    QTest::newRow("chosen") << QColor(10, 20, 30) << QColor(10, 20, 30);
    QTest::newRow("half transparent becomes opaque") << QColor(200, 100, 50, 128)
                                                     << QColor(200, 100, 50);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::white);
}

void TestAnnotationTools::colourDialog()
{
    QFETCH(QColor, answer);
    QFETCH(QColor, penColour);
    Fixture f;
    f.answer = answer;
    f.tools.selectPen(2);
    f.tools.chooseColour();
    QCOMPARE(f.colourAsked, 1);
    // The dialog opens on opaque white, not on the pen's own blue.
    QCOMPARE(f.askedWith, QColor(255, 255, 255, 255));
    QCOMPARE(f.scene.pens[1].color(), penColour);
    QCOMPARE(f.scene.pens[1].color().alpha(), 255);
    QCOMPARE(f.scene.pens[0].color(), QColor(0, 255, 127)); // other pens untouched
}

void TestAnnotationTools::fillToggles()
{
    Fixture f;
    QSignalSpy fills(&f.tools, &AnnotationTools::fillChanged);
    f.tools.toggleFill();
    f.tools.toggleFill();
    QCOMPARE(fills.count(), 2);
    QCOMPARE(fills.at(0).at(0).toBool(), true);
    QCOMPARE(fills.at(1).at(0).toBool(), false);
}

void TestAnnotationTools::viewerIconTables()
{
    // The three closed figures share one pen icon; the tool-only codes have none.
    const Shape::Code figures[] = {Shape::PenRect, Shape::PenTriangle, Shape::PenEllipse};
    for (Shape::Code code : figures) {
        QCOMPARE(ToolIcons::viewerShapeIcons(code).normal, QStringLiteral("images/PenShape_Normal.png"));
        QCOMPARE(ToolIcons::viewerShapeIcons(code).pressed, QStringLiteral("images/PenShape_Pressed.png"));
    }
    QCOMPARE(ToolIcons::viewerShapeIcons(Shape::PenArrow).pressed,
             QStringLiteral("images/PenArrow_Pressed.png"));
    QVERIFY(ToolIcons::viewerShapeIcons(Shape::PenFluorescence).normal.isEmpty());
    QVERIFY(ToolIcons::shapeIcon(Shape::PenRemove).isEmpty());
    // Indexed by the eraser step. In viewerEraserCycle() the steps 0, 1 and 2 go with the radii
    // 10, 20 and 40, in the ratio 1, 2, 4 of the names.
    const char *const erasers[3][2] = {
        {"images/Eraser_Normalx1.png", "images/Eraser_Pressedx1.png"},
        {"images/Eraser_Normalx2.png", "images/Eraser_Pressedx2.png"},
        {"images/Eraser_Normalx4.png", "images/Eraser_Pressedx4.png"},
    };
    for (int step = 0; step < 3; ++step) {
        QCOMPARE(ToolIcons::eraserIcons(step).normal, QLatin1String(erasers[step][0]));
        QCOMPARE(ToolIcons::eraserIcons(step).pressed, QLatin1String(erasers[step][1]));
    }
}

void TestAnnotationTools::flattenReplacesItemsByOneLayer()
{
    Fixture f;
    // Both pens are opaque, so the layer holds their exact colours; pen 1 at 0.6 would give
    // blended alpha.
    f.tools.selectPen(2); // opaque blue
    drawStroke(f.scene, 100);
    f.tools.selectPen(3); // opaque red curve
    drawStroke(f.scene, 200);
    QCOMPARE(f.items().size(), 2);
    QSignalSpy shapes(&f.tools, &AnnotationTools::changeCurrentShape);

    f.tools.selectEraser();
    QCOMPARE(f.tools.currentTool(), int(AnnotationTools::EraserTool));
    QCOMPARE(shapes.last().at(0).value<Shape::Code>(), Shape::PenEraser);
    QCOMPARE(*f.scene.currentCode, Shape::PenEraser);
    QCOMPARE(f.view.viewport()->cursor().shape(), f.tools.cursors().eraserCursor.shape());
    QVERIFY(f.scene.pixmapLayer);
    QCOMPARE(f.items(), QList<QGraphicsItem *>{f.scene.pixmapLayer});
    QCOMPARE(f.scene.pixmapLayer->pixmap().size(), QSize(400, 300));
    QCOMPARE(f.scene.pixmapLayer->pos(), QPointF(0, 0));
    QCOMPARE(layerPixel(f.scene, 150, 100), QColor(0, 0, 255).rgba());
    QCOMPARE(layerPixel(f.scene, 150, 200), QColor(255, 0, 0).rgba());
    QCOMPARE(qAlpha(layerPixel(f.scene, 150, 150)), 0);
    QVERIFY(!f.scene.currentItem); // nothing points into the destroyed items
}

void TestAnnotationTools::eraserClearsDiscsAndNewStrokesGoAbove()
{
    Fixture f;
    f.tools.selectPen(2);
    drawStroke(f.scene, 100);
    f.tools.selectEraser();
    // Kept to show that a new stroke goes above this same layer. It is not used after the next
    // flattening, when the layer may be another object.
    Pixmap *first = f.scene.pixmapLayer;

    // A press and release on one spot clears one disc of radius 10 around 150: 158 is 8 away and
    // goes, 163 is 13 away and stays.
    press(&f.scene, QPointF(150, 100));
    release(&f.scene, QPointF(150, 100));
    QCOMPARE(qAlpha(layerPixel(f.scene, 150, 100)), 0);
    QCOMPARE(qAlpha(layerPixel(f.scene, 158, 100)), 0);
    QCOMPARE(qAlpha(layerPixel(f.scene, 163, 100)), 255); // beyond radius 10

    // A new stroke lies above the layer; the next eraser flattens both.
    f.tools.selectPen(3);
    stroke(&f.scene, {QPointF(150, 60), QPointF(150, 140)});
    QCOMPARE(f.items().size(), 2);
    QCOMPARE(f.items().first(), static_cast<QGraphicsItem *>(first));
    f.tools.selectEraser();
    QCOMPARE(f.items().size(), 1);
    // The red line is 5 wide and so covers the middle of the hole only; 140 lies 10 to the left
    // and stays clear, 170 lies 20 to the right and was never erased.
    QCOMPARE(layerPixel(f.scene, 150, 100), QColor(255, 0, 0).rgba()); // new stroke
    QCOMPARE(qAlpha(layerPixel(f.scene, 140, 100)), 0); // the hole stays
    QCOMPARE(layerPixel(f.scene, 170, 100), QColor(0, 0, 255).rgba());
}

void TestAnnotationTools::clearRemovesLayerToo()
{
    Fixture f;
    f.tools.selectPen(1);
    drawStroke(f.scene, 100);
    f.tools.selectEraser();
    f.tools.selectPen(3);
    drawStroke(f.scene, 200);
    f.tools.selectRemove();

    f.tools.clear();
    QVERIFY(f.items().isEmpty());
    QVERIFY(!f.scene.pixmapLayer);
    // Clearing changes the drawing only: the chosen tool stays, and so does the permission to
    // draw.
    QCOMPARE(f.tools.currentTool(), int(AnnotationTools::RemoveTool));
    QVERIFY(f.scene.drawEnabled);

    // The eraser mode without a layer does nothing until the eraser is chosen again.
    f.scene.setCurrentShape(Shape::PenEraser);
    press(&f.scene, QPointF(150, 100));
    release(&f.scene, QPointF(150, 100));
    QVERIFY(f.items().isEmpty());
}

void TestAnnotationTools::viewerKeepsLivePictureOutOfLayer()
{
    Fixture f(PaintWidget::Viewer);
    // Smaller than the 400 x 300 view, so the layer's size shows which of the two it was taken
    // from.
    f.scene.setSceneRect(0, 0, 320, 240);
    QGraphicsRectItem *picture = addLivePicture(f.scene, QSizeF(320, 240));
    f.tools.selectPen(2);
    drawStroke(f.scene, 100);

    f.tools.selectEraser();
    // The picture was taken out and put back, not destroyed; the layer lies above it.
    QCOMPARE(f.items().size(), 2);
    QCOMPARE(f.items().at(0), static_cast<QGraphicsItem *>(picture));
    QCOMPARE(f.items().at(1), static_cast<QGraphicsItem *>(f.scene.pixmapLayer));
    QCOMPARE(f.scene.pixmapLayer->pixmap().size(), QSize(320, 240)); // picture size, not view
    QCOMPARE(layerPixel(f.scene, 150, 100), QColor(0, 0, 255).rgba());
    QCOMPARE(qAlpha(layerPixel(f.scene, 150, 150)), 0); // no grey picture in the layer

    // The eraser never touches the picture; Clear keeps it too.
    press(&f.scene, QPointF(150, 100));
    release(&f.scene, QPointF(150, 100));
    QCOMPARE(qAlpha(layerPixel(f.scene, 150, 100)), 0);
    f.tools.clear();
    QCOMPARE(f.items(), QList<QGraphicsItem *>{picture});
    QVERIFY(!f.scene.pixmapLayer);

    // The remove tool pressed on the bare picture takes nothing.
    f.tools.selectRemove();
    press(&f.scene, QPointF(200, 200));
    release(&f.scene, QPointF(200, 200));
    QCOMPARE(f.items(), QList<QGraphicsItem *>{picture});
}

void TestAnnotationTools::viewerEraserCycle()
{
    Fixture f(PaintWidget::Viewer);
    addLivePicture(f.scene, QSizeF(400, 300));
    QSignalSpy sizes(&f.tools, &AnnotationTools::eraserSizeChanged);
    f.tools.selectPen(1);
    f.tools.selectEraser(); // entering the mode keeps the size
    QCOMPARE(f.scene.eraserRadius, 10);
    QCOMPARE(sizes.count(), 0);

    // The radius after each repeated choice. Starting at 10, the four rounds go to 20, 40, back to
    // 10 and to 20 again, with the steps 1, 2, 0 and 1.
    const int radii[] = {20, 40, 10, 20};
    for (int i = 0; i < 4; ++i) {
        f.tools.selectPen(2);
        drawStroke(f.scene, 100 + 20 * i);
        // A pen between two eraser choices stops the size from moving on: with i = 1 the first
        // choice keeps 20 and only the second gives 40.
        f.tools.selectPen(1);
        f.tools.selectEraser(); // from a pen: same size again
        QCOMPARE(f.scene.eraserRadius, i == 0 ? 10 : radii[i - 1]);
        f.tools.selectEraser(); // again: next size, and flattened again
        QCOMPARE(f.scene.eraserRadius, radii[i]);
        QCOMPARE(f.tools.eraserStep(), (i + 1) % 3);
        QCOMPARE(sizes.last().at(0).toInt(), (i + 1) % 3);
        // Each choice flattens the old layer and the new stroke into one, so layers do not pile up
        // over the picture.
        QCOMPARE(f.items().size(), 2); // picture and one layer
    }
    QCOMPARE(sizes.count(), 4);

    // The scene hands the radius to the layer: an 80 x 80 disc at radius 40.
    f.tools.selectEraser();
    // The loop left the eraser chosen at 20, so one more choice moves it to 40.
    QCOMPARE(f.scene.eraserRadius, 40);
    f.tools.selectPen(2);
    // 56 strokes, 4 apart and 5 wide, overlap into a band without gaps, so a clear pixel in it can
    // only come from the eraser.
    for (int y = 40; y <= 260; y += 4) // a thick blue band to erase from
        stroke(&f.scene, {QPointF(60, y), QPointF(340, y)});
    f.tools.selectEraser(); // from a pen: still 40
    QCOMPARE(f.scene.eraserRadius, 40);
    press(&f.scene, QPointF(200, 150));
    release(&f.scene, QPointF(200, 150));
    QCOMPARE(f.scene.pixmapLayer->eraserRadius, 40);
    // 38 from the centre lies inside the disc of radius 40, sideways and upwards; 44 lies outside
    // and keeps its ink.
    QCOMPARE(qAlpha(layerPixel(f.scene, 200 + 38, 150)), 0);
    QCOMPARE(qAlpha(layerPixel(f.scene, 200, 150 - 38)), 0);
    QCOMPARE(qAlpha(layerPixel(f.scene, 200 + 44, 150)), 255);
}

void TestAnnotationTools::comparisonEraserKeepsItsSize()
{
    Fixture f;
    QSignalSpy sizes(&f.tools, &AnnotationTools::eraserSizeChanged);
    // In this variant a repeated choice only flattens again: the radius stays 10 and no signal is
    // sent. Although nothing was drawn, one layer is there in the end, not three.
    for (int i = 0; i < 3; ++i)
        f.tools.selectEraser();
    QCOMPARE(f.scene.eraserRadius, 10);
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(f.items().size(), 1);
}

void TestAnnotationTools::presetDefaultsOnFirstRun()
{
    PaintWidget scene(nullptr, PaintWidget::Comparison);
    // No settings were written under this name, so load() restores no shape and returns an empty
    // list. The pens then hold their defaults.
    const QVector<int> restored = PenPresets("kelbrin-tech", "first_run").load(&scene);
    QVERIFY(restored.isEmpty());
    const QColor colours[] = {QColor(0, 255, 127), QColor(0, 0, 255), QColor(255, 0, 0),
                              QColor(0, 255, 255)};
    const double opacities[] = {0.6, 1.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(scene.pens[i].width(), 5);
        QCOMPARE(scene.pens[i].style(), Qt::SolidLine);
        QCOMPARE(scene.pens[i].color(), colours[i]);
        QCOMPARE(scene.opacities[i], opacities[i]);
    }
    QCOMPARE(scene.codes[0], Shape::PenLine);
    QCOMPARE(scene.codes[1], Shape::PenArrow);
    QCOMPARE(scene.codes[2], Shape::PenCurve);
    QCOMPARE(scene.codes[3], Shape::PenFluorescence);
}

namespace {
// What one pen field reads after loading, as text, for the table below.
QString field(const PaintWidget &s, const QString &name)
{
    // The text is compared with the loaded column of storedPresets_data(). Enums come out as their
    // numbers, 1 for a solid line; an opacity of 1.0 prints as 1.
    if (name == "pen1_style")
        return QString::number(int(s.pens[0].style()));
    if (name == "pen2_width")
        return QString::number(s.pens[1].width());
    if (name == "pen3_Opacity")
        return QString::number(s.opacities[2]);
    if (name == "pen4_Color")
        return s.pens[3].color().name(QColor::HexArgb);
    if (name == "pen2_Shape")
        return QString::number(int(s.codes[1]));
    return QStringLiteral("?");
}
} // namespace

void TestAnnotationTools::storedPresets_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored"); // as the file holds it
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("shapeRestored");

    // Accepted styles run from Qt's solid line, 1, to 5. 0 would be no pen at all and 6 a custom
    // dash; such values, and text, leave the default.
    QTest::newRow("style 0 leaves solid") << "pen1_style" << QByteArray("0") << "1" << false;
    QTest::newRow("style 6 leaves solid") << "pen1_style" << QByteArray("6") << "1" << false;
    QTest::newRow("style -1 leaves solid") << "pen1_style" << QByteArray("-1") << "1" << false;
    QTest::newRow("style 3 is dots") << "pen1_style" << QByteArray("3") << "3" << false;
    QTest::newRow("style text") << "pen1_style" << QByteArray("dotted") << "1" << false;

    QTest::newRow("width 0 leaves 5") << "pen2_width" << QByteArray("0") << "5" << false;
    QTest::newRow("width 3 is taken") << "pen2_width" << QByteArray("3") << "3" << false;
    QTest::newRow("width 30 is taken") << "pen2_width" << QByteArray("30") << "30" << false;
    // Only the picker's widths: 60 or 100 would draw nothing, 7 was never offered.
    QTest::newRow("width 7 leaves 5") << "pen2_width" << QByteArray("7") << "5" << false;
    QTest::newRow("width 60 leaves 5") << "pen2_width" << QByteArray("60") << "5" << false;
    QTest::newRow("width 100 leaves 5") << "pen2_width" << QByteArray("100") << "5" << false;
    QTest::newRow("negative width") << "pen2_width" << QByteArray("-3") << "5" << false;
    QTest::newRow("enormous width") << "pen2_width" << QByteArray("100000") << "5" << false;
    QTest::newRow("width text") << "pen2_width" << QByteArray("wide") << "5" << false;
    QTest::newRow("width fraction") << "pen2_width" << QByteArray("7.5") << "5" << false;
    QTest::newRow("width wrapping to 7") << "pen2_width" << QByteArray("4294967303") << "5" << false;

    // An opacity has to lie above 0 and not above 1, otherwise pen 3 reads 1, its default. nan
    // compares false with every number, so testing for too small or too large alone would let it
    // through.
    QTest::newRow("opacity 0 leaves 1") << "pen3_Opacity" << QByteArray("0") << "1" << false;
    QTest::newRow("opacity 0.45") << "pen3_Opacity" << QByteArray("0.45") << "0.45" << false;
    QTest::newRow("opacity above 1") << "pen3_Opacity" << QByteArray("1.5") << "1" << false;
    QTest::newRow("negative opacity") << "pen3_Opacity" << QByteArray("-0.3") << "1" << false;
    QTest::newRow("opacity nan") << "pen3_Opacity" << QByteArray("nan") << "1" << false;
    QTest::newRow("opacity text") << "pen3_Opacity" << QByteArray("half") << "1" << false;

    QTest::newRow("colour alpha dropped") << "pen4_Color" << QByteArray("2164195328") // 0x80FF0000
                                          << "#ffff0000" << false;
    // The alpha byte tells black from nothing stored: black is 4278190080, while a plain 0 leaves
    // pen 4 its cyan.
    QTest::newRow("black stays black") << "pen4_Color" << QByteArray("4278190080") // 0xFF000000
                                       << "#ff000000" << false;
    QTest::newRow("colour 0 leaves cyan") << "pen4_Color" << QByteArray("0") << "#ff00ffff" << false;
    // Above 4294967295, the largest 32-bit number, so it cannot be a colour and must not be cut
    // down to one.
    QTest::newRow("colour beyond 32 bits") << "pen4_Color" << QByteArray("99999999999")
                                           << "#ff00ffff" << false;
    QTest::newRow("colour text") << "pen4_Color" << QByteArray("red") << "#ff00ffff" << false;

    // The file holds the shape's code plus one: 7 loads as code 6, the ellipse, and 2 as code 1,
    // the rectangle. 0 therefore names no shape, and the default arrow, code 7, stays.
    QTest::newRow("ellipse for pen 2") << "pen2_Shape" << QByteArray("7") << "6" << true;
    QTest::newRow("rect for pen 2") << "pen2_Shape" << QByteArray("2") << "1" << true;
    QTest::newRow("shape 0 leaves arrow") << "pen2_Shape" << QByteArray("0") << "7" << false;
    QTest::newRow("eraser is no pen shape") << "pen2_Shape" << QByteArray("4") << "7" << false;
    QTest::newRow("fluorescence is pen 4's") << "pen2_Shape" << QByteArray("9") << "7" << false;
    QTest::newRow("shape beyond the codes") << "pen2_Shape" << QByteArray("99") << "7" << false;
    // 4294967303 is 2^32 + 7; cut to 32 bits it would pass for a stored ellipse.
    QTest::newRow("shape wrapping to 7") << "pen2_Shape" << QByteArray("4294967303") << "7" << false;
    QTest::newRow("shape text") << "pen2_Shape" << QByteArray("oval") << "7" << false;
}

void TestAnnotationTools::storedPresets()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QString, loaded);
    QFETCH(bool, shapeRestored);
    // A store of its own per row: the settings library caches files by name.
    const QString application = QStringLiteral("stored_%1").arg(QTest::currentDataTag())
                                    .replace(' ', '_');
    // Written as raw text, not through QSettings, so that the file can hold values that save()
    // would not write. It has one key, so the other fields stay out of play.
    QVERIFY(SettingsScope::writeConf("kelbrin-tech", application,
                                     "[General]\n" + key.toLatin1() + "=" + stored + "\n"));
    PaintWidget scene(nullptr, PaintWidget::Comparison);
    const QVector<int> restored = PenPresets("kelbrin-tech", application).load(&scene);
    QCOMPARE(field(scene, key), loaded);
    // load() returns the numbers of the pens whose shape it took from the file, counted from 1.
    // Rows about style, width, opacity or colour expect an empty list.
    QCOMPARE(restored, shapeRestored ? QVector<int>{2} : QVector<int>{});
}

void TestAnnotationTools::corruptSettingsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray noise;
    // Repeatable noise: the factor is odd, so each run of 256 bytes holds every byte value once,
    // zero bytes and line ends among them.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    QTest::newRow("binary noise") << noise;
    QTest::newRow("broken variant") << QByteArray("[General]\npen1_width=@Variant(\\0\\0\\0\\x7f\\0\n"
                                                  "pen1_Opacity=@Rect(1 2\n");
    QTest::newRow("unbalanced quotes and sections")
        << QByteArray("[General\npen1_width=\"5\npen2_style=\\\npen3_Opacity=\"\"\"\n[[\n=\n");
    QTest::newRow("lists instead of values")
        << QByteArray("[General]\npen1_width=1, 2, 3\npen1_Color=@ByteArray(\\xff\\xff)\n"
                      "pen2_Shape=@Size(7 7)\n");
    QTest::newRow("empty file") << QByteArray();
    // Over a million nines after the key, a number no integer type can hold.
    QTest::newRow("very long line") << QByteArray("[General]\npen1_width=") + QByteArray(1 << 20, '9');
}

void TestAnnotationTools::corruptSettingsFile()
{
    QFETCH(QByteArray, bytes);
    const QString application = QStringLiteral("corrupt_%1").arg(QTest::currentDataTag())
                                    .replace(' ', '_');
    QVERIFY(SettingsScope::writeConf("kelbrin-tech", application, bytes));
    PaintWidget scene(nullptr, PaintWidget::Comparison);
    PenPresets presets("kelbrin-tech", application);
    presets.load(&scene);
    // Nothing usable in there: every pen keeps its defaults.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(scene.pens[i].width(), 5);
        QCOMPARE(scene.pens[i].style(), Qt::SolidLine);
        QCOMPARE(scene.pens[i].color().alpha(), 255);
    }
    QCOMPARE(scene.opacities[0], 0.6);
    QCOMPARE(scene.codes[1], Shape::PenArrow);
    // And the pens can be written over the damaged file.
    scene.pens[0].setWidth(20);
    presets.save(&scene);
    // A new scene starts at width 5, so 20 can only have come from the settings.
    PaintWidget again(nullptr, PaintWidget::Comparison);
    presets.load(&again);
    QCOMPARE(again.pens[0].width(), 20);
}

void TestAnnotationTools::presetsRoundTrip()
{
    PenPresets presets("kelbrin-tech", "round_trip");
    PaintWidget scene(nullptr, PaintWidget::Viewer);
    scene.pens[0].setWidth(20);
    scene.pens[1].setStyle(Qt::DashDotDotLine);
    scene.pens[3].setColor(QColor(12, 34, 56));
    scene.opacities[2] = 0.35;
    scene.codes[1] = Shape::PenEllipse;
    scene.codes[2] = Shape::PenTriangle;
    presets.save(&scene);

    // Reads the raw keys: shapes are stored as code plus one, so the ellipse is 7 and the line of
    // pen 1, code 0, is 1.
    QSettings stored("kelbrin-tech", "round_trip");
    QCOMPARE(stored.value("pen2_Shape").toInt(), 7);
    QCOMPARE(stored.value("pen1_Shape").toInt(), 1);
    QCOMPARE(stored.value("pen4_Color").toUInt(), QColor(12, 34, 56).rgba());
    // Pen 4 has no shape to store, since choosing it sets the fluorescent one.
    QVERIFY(!stored.contains("pen4_Shape"));

    PaintWidget again(nullptr, PaintWidget::Viewer);
    // save() wrote a shape for each of the first three pens, changed or not, so all three are
    // reported.
    QCOMPARE(presets.load(&again), (QVector<int>{1, 2, 3}));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(again.pens[i], scene.pens[i]);
        QCOMPARE(again.opacities[i], scene.opacities[i]);
        QCOMPARE(again.codes[i], scene.codes[i]);
    }
}

void TestAnnotationTools::loadPresetsShowsRestoredShapes()
{
    {
        // The block ends this QSettings before the tools load: its destructor writes out what is
        // pending. clear() removes keys left under this name, so only the two shapes are restored.
        QSettings viewer("kelbrin-tech", "worksetting");
        viewer.clear();
        viewer.setValue("pen1_Shape", 2); // rect
        viewer.setValue("pen2_Shape", 8); // arrow
        viewer.setValue("imagedir", "/somewhere"); // the viewer's other keys stay
    }
    Fixture f(PaintWidget::Viewer);
    QSignalSpy icons(&f.tools, &AnnotationTools::penShapeIcon);
    f.tools.loadPresets();
    QCOMPARE(f.tools.currentTool(), 2); // the last restored pen
    QCOMPARE(icons.count(), 2);
    QCOMPARE(icons.at(0).at(0).toInt(), 1);
    QCOMPARE(icons.at(0).at(1).value<Shape::Code>(), Shape::PenRect);
    QCOMPARE(icons.at(1).at(0).toInt(), 2);
    QCOMPARE(icons.at(1).at(2).toBool(), false); // the viewer shows them unselected
    QCOMPARE(f.scene.codes[0], Shape::PenRect);

    f.scene.pens[2].setWidth(10);
    f.tools.savePresets();
    QSettings viewer("kelbrin-tech", "worksetting");
    QCOMPARE(viewer.value("pen3_width").toInt(), 10);
    QCOMPARE(viewer.value("imagedir").toString(), QStringLiteral("/somewhere"));
    // The viewer's pens must not reach the settings kept under the other name.
    QVERIFY(!QSettings("kelbrin-tech", "work_twinora").contains("pen3_width"));
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestAnnotationTools)
#include "tst_annotationtools.moc"
