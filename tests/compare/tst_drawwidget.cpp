/*
 * Drives the comparison window's tool bar by clicking its buttons and checks layout, tool
 * selection, icons and the drawing scene behind it. Host builds a window with one bar, and strokes
 * are sent straight to the scene. Pen presets pass from one bar to the next through the settings
 * store: a bar writes them when destroyed and the next one reads them when built. The store is
 * therefore cleared before each test, and the preset tests end a Host's scope before looking at
 * what was stored.
 */
#include "annotation/annotationtools.h"
#include "compare/draw_widget.h"
#include "annotation/paintwidget.h"
#include "annotation/pixmap.h"
#include "annotation/qwinpenwidth.h"
#include "annotation/qwinsetshape.h"
#include "sceneevents.h"
#include "settingsscope.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace SceneEvents;

namespace {
// A comparison window stand-in holding one tool bar, laid out as the window does.
struct Host
{
    explicit Host(int height = 700, int width = 900)
        : bar(new draw_widget(&window))
    {
        // Leaves 2 pixels on either side of the bar and 48 above it, matching the position set on
        // the next line.
        window.resize(width + 4, height + 48);
        bar->setGeometry(2, 48, width, height);
        // Must follow setGeometry(), as the button column and the view are placed from the full
        // size. Afterwards a closed bar is only 32 wide, while its view keeps the full width less
        // 34.
        bar->layoutToolBar();
    }
    QPushButton *button(draw_widget::Button b) const { return bar->button(b); }
    // The file name is kept in a property of the button, so the tests can compare names instead of
    // pixels.
    QString iconFile(draw_widget::Button b) const
    {
        return button(b)->property("iconFile").toString();
    }
    // The window is never shown, so isVisible() would be false throughout; this asks whether the
    // button would be visible if the window were.
    bool shown(draw_widget::Button b) const { return button(b)->isVisibleTo(&window); }

    // Declared before the bar because members are built in this order and the bar needs its
    // parent. The window also owns the bar: destroying a Host destroys the bar, which writes the
    // presets.
    QWidget window;
    draw_widget *bar;
};

// Distance of each button from the top of the column, in the order of the Button enum. Buttons are
// 32 high, with one free slot after the first, so the column is 480 + 32 = 512 high.
const int Offsets[draw_widget::ButtonCount] = {0,   64,  96,  128, 160, 192, 224, 256,
                                              288, 320, 352, 384, 416, 448, 480};

void clearStore()
{
    QSettings("kelbrin-tech", "work_twinora").clear();
}
} // namespace

class TestDrawWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void columnLayout_data();
    void columnLayout();
    void canvasStartsClosed();
    void canvasToggleKeepsTheDrawing();
    void penButtonsMarkTheSelectedPen();
    void toolButtonsReachTheirTools();
    void fillButtonShowsState();
    void shapePickerChangesPenIcon();
    void saveButtonAsksTheHost();
    void firstRunPresets();
    void presetsSurviveRebuild();
};

void TestDrawWidget::init()
{
    clearStore();
}

// The expected top is (height - 512) / 2 in whole numbers as long as that is at least 48,
// otherwise height - 32 - 512. For 700 it is 188 / 2 = 94; for 600, 88 / 2 = 44 is too small, so
// 600 - 544 = 56. Heights 607 and 608 sit on either side of the limit: 608 gives exactly 48 and
// stays centred.
void TestDrawWidget::columnLayout_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");
    QTest::newRow("600") << 600 << 56;   // centring leaves less than 48: end 32 above bottom
    QTest::newRow("700") << 700 << 94;
    QTest::newRow("1024") << 1024 << 256;
    QTest::newRow("607 truncates") << 607 << 63; // (607 - 512) / 2 = 47 < 48
    QTest::newRow("608") << 608 << 48;
}

void TestDrawWidget::columnLayout()
{
    QFETCH(int, height);
    QFETCH(int, top);
    Host h(height, 900);
    for (int b = 0; b < draw_widget::ButtonCount; ++b)
        QCOMPARE(h.button(draw_widget::Button(b))->geometry(), QRect(0, top + Offsets[b], 32, 32));
    // The view starts 2 pixels right of the 32 pixel strip, and the scene has the same size, so
    // scene and view coordinates agree.
    QCOMPARE(h.bar->view()->geometry(), QRect(34, 0, 900 - 34, height));
    QCOMPARE(h.bar->scene()->sceneRect(), QRectF(0, 0, 900 - 34, height));
    QCOMPARE(h.bar->geometry(), QRect(2, 48, 32, height)); // closed: the strip only
}

void TestDrawWidget::canvasStartsClosed()
{
    Host h;
    QVERIFY(!h.bar->canvasOpen());
    QVERIFY(!h.bar->scene()->drawEnabled);
    // Tools are counted from 1 and the scene's pens from 0, so tool 1 goes with pens[0].
    QCOMPARE(h.bar->currentTool(), 1);
    QCOMPARE(h.bar->scene()->currentPen, &h.bar->scene()->pens[0]);
    QCOMPARE(h.iconFile(draw_widget::CanvasButton), QStringLiteral("./images/Desktop.png"));
    for (int b = 0; b < draw_widget::ButtonCount; ++b) {
        // Only these two buttons remain while the canvas is closed; the others appear when it
        // opens.
        const bool strip = b == draw_widget::CanvasButton || b == draw_widget::SaveButton;
        QCOMPARE(h.shown(draw_widget::Button(b)), strip);
    }
    const QGraphicsView *view = h.bar->view();
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    QCOMPARE(h.button(draw_widget::Pen1Button)->toolTipDuration(), 3000);
    QCOMPARE(h.button(draw_widget::ColorButton)->toolTip(), QStringLiteral("Color"));
}

void TestDrawWidget::canvasToggleKeepsTheDrawing()
{
    Host h(700, 900);
    h.button(draw_widget::CanvasButton)->click();
    QVERIFY(h.bar->canvasOpen());
    QCOMPARE(h.iconFile(draw_widget::CanvasButton), QStringLiteral("./images/Canvas.png"));
    QCOMPARE(h.bar->geometry(), QRect(2, 48, 900, 700));
    for (int b = 0; b < draw_widget::ButtonCount; ++b)
        QVERIFY(h.shown(draw_widget::Button(b)));

    h.button(draw_widget::Pen1Button)->click();
    stroke(h.bar->scene(), {QPointF(100, 100), QPointF(300, 200)});
    QCOMPARE(h.bar->scene()->items().size(), 1);

    // Closing narrows the bar to its strip but must leave the scene's items and the selected pen
    // alone, as the reopening below shows.
    h.button(draw_widget::CanvasButton)->click();
    QCOMPARE(h.bar->geometry(), QRect(2, 48, 32, 700));
    QVERIFY(!h.shown(draw_widget::Pen1Button));
    QVERIFY(h.shown(draw_widget::SaveButton));
    h.button(draw_widget::CanvasButton)->click();
    QCOMPARE(h.bar->scene()->items().size(), 1);
    QVERIFY(h.button(draw_widget::Pen1Button)->isChecked());
    stroke(h.bar->scene(), {QPointF(100, 300), QPointF(300, 300)});
    QCOMPARE(h.bar->scene()->items().size(), 2); // the pen still draws
}

void TestDrawWidget::penButtonsMarkTheSelectedPen()
{
    Host h;
    const draw_widget::Button pens[] = {draw_widget::Pen1Button, draw_widget::Pen2Button,
                                        draw_widget::Pen3Button, draw_widget::Pen4Button};
    for (int n = 0; n < 4; ++n) {
        for (int round = 0; round < 2; ++round) { // a second click keeps the mark
            h.button(pens[n])->click();
            QCOMPARE(h.bar->currentTool(), n + 1);
            for (int other = 0; other < 4; ++other)
                QCOMPARE(h.button(pens[other])->isChecked(), other == n);
        }
    }
    // Tools that are not pens clear all four pen marks: remove is tool 7 and the eraser tool 5.
    // Pen 3 is picked in between so that the eraser has a mark to clear.
    h.button(draw_widget::RemoveButton)->click();
    for (draw_widget::Button pen : pens)
        QVERIFY(!h.button(pen)->isChecked());
    QCOMPARE(h.bar->currentTool(), 7);
    h.button(draw_widget::Pen3Button)->click();
    h.button(draw_widget::EraserButton)->click();
    for (draw_widget::Button pen : pens)
        QVERIFY(!h.button(pen)->isChecked());
    QCOMPARE(h.bar->currentTool(), 5);
}

void TestDrawWidget::toolButtonsReachTheirTools()
{
    Host h(700, 900);
    // QSignalSpy can record an argument only if its type is known to the meta-object system, so
    // this has to come before the spy is made.
    qRegisterMetaType<Shape::Code>();
    QSignalSpy shapes(h.bar, &draw_widget::changeCurrentShape);
    PaintWidget *scene = h.bar->scene();

    h.button(draw_widget::Pen4Button)->click();
    QCOMPARE(shapes.last().at(0).value<Shape::Code>(), Shape::PenFluorescence);
    h.button(draw_widget::Pen2Button)->click();
    stroke(scene, {QPointF(100, 100), QPointF(300, 100)});

    // The arrow drawn with pen 2 becomes part of the pixmap, which is why a single item is left.
    h.button(draw_widget::EraserButton)->click(); // flattened to one layer of view size
    QCOMPARE(shapes.last().at(0).value<Shape::Code>(), Shape::PenEraser);
    QVERIFY(scene->pixmapLayer);
    QCOMPARE(scene->items().size(), 1);
    QCOMPARE(scene->pixmapLayer->pixmap().size(), QSize(900 - 34, 700));

    h.button(draw_widget::WidthButton)->click(); // blocked while erasing
    QVERIFY(!h.bar->tools()->widthPicker()->isVisible());

    // Clearing removes the flattened layer along with the drawing, so scene->pixmapLayer has to
    // become null as well.
    h.button(draw_widget::ClearButton)->click();
    QVERIFY(scene->items().isEmpty());
    QVERIFY(!scene->pixmapLayer);

    h.button(draw_widget::Pen1Button)->click();
    h.button(draw_widget::ShapeButton)->click();
    QVERIFY(h.bar->tools()->shapePicker()->isVisible());
    h.bar->tools()->shapePicker()->hide();

    int asked = 0;
    // Stands in for the colour dialog, which would otherwise wait for a user. The invalid colour
    // it returns means cancelled, so pen 1 must keep its default.
    h.bar->tools()->askColour = [&asked](const QColor &) { ++asked; return QColor(); };
    h.button(draw_widget::ColorButton)->click();
    QCOMPARE(asked, 1);
    QCOMPARE(scene->pens[0].color(), QColor(0, 255, 127)); // cancelled
}

// Filling is one flag of the scene shared by the pens: it is switched on with pen 1, survives the
// refused click with pen 4, and is switched off with pen 2.
void TestDrawWidget::fillButtonShowsState()
{
    Host h;
    QCOMPARE(h.iconFile(draw_widget::FillButton), QStringLiteral("./images/Brush_no.png"));
    h.button(draw_widget::FillButton)->click();
    QVERIFY(h.bar->scene()->fillShapes);
    QCOMPARE(h.iconFile(draw_widget::FillButton), QStringLiteral("./images/Brush_yes.png"));
    h.button(draw_widget::Pen4Button)->click();
    h.button(draw_widget::FillButton)->click(); // the fluorescent pen cannot fill
    QVERIFY(h.bar->scene()->fillShapes);
    h.button(draw_widget::Pen2Button)->click();
    h.button(draw_widget::FillButton)->click();
    QCOMPARE(h.iconFile(draw_widget::FillButton), QStringLiteral("./images/Brush_no.png"));
}

void TestDrawWidget::shapePickerChangesPenIcon()
{
    Host h;
    QCOMPARE(h.iconFile(draw_widget::Pen1Button), QStringLiteral("./images/PenLine_Normal.png"));
    QCOMPARE(h.iconFile(draw_widget::Pen2Button), QStringLiteral("./images/PenArrow_Normal.png"));
    QCOMPARE(h.iconFile(draw_widget::Pen3Button), QStringLiteral("./images/PenCurve_Normal.png"));
    // A shape goes to the selected pen, so pen 3 is picked first and pen 1 must keep its line
    // icon.
    h.button(draw_widget::Pen3Button)->click();
    h.bar->tools()->shapePicker()->button(4)->click(); // triangle
    QCOMPARE(h.iconFile(draw_widget::Pen3Button), QStringLiteral("./images/PenShape_Normal.png"));
    QCOMPARE(h.iconFile(draw_widget::Pen1Button), QStringLiteral("./images/PenLine_Normal.png"));
    h.bar->ShapeChanged(Shape::PenArrow); // the host's slot, as the picker would
    QCOMPARE(h.iconFile(draw_widget::Pen3Button), QStringLiteral("./images/PenArrow_Normal.png"));
}

void TestDrawWidget::saveButtonAsksTheHost()
{
    Host h;
    QSignalSpy saves(h.bar, &draw_widget::saveRequested);
    h.button(draw_widget::SaveButton)->click();
    QCOMPARE(saves.count(), 1);
}

void TestDrawWidget::firstRunPresets()
{
    {
        Host h;
        const PaintWidget *s = h.bar->scene();
        QCOMPARE(s->codes[0], Shape::PenLine);
        QCOMPARE(s->codes[1], Shape::PenArrow);
        QCOMPARE(s->codes[2], Shape::PenCurve);
        QCOMPARE(s->opacities[0], 0.6);
    }
    // Destroying the bar writes the pens, defaults included.
    QSettings stored("kelbrin-tech", "work_twinora");
    QCOMPARE(stored.value("pen1_width").toInt(), 5);
    QCOMPARE(stored.value("pen2_style").toInt(), 1);
    QCOMPARE(stored.value("pen1_Opacity").toDouble(), 0.6);
    // The colour is stored as an unsigned ARGB number. With full alpha it is 0xff00ff7f, which is
    // too large for a signed int, hence toUInt().
    QCOMPARE(stored.value("pen1_Color").toUInt(), QColor(0, 255, 127).rgba());
    // The keys count pens from 1 and the arrays from 0: pen3_Shape belongs to codes[2], whose
    // curve is stored as 3.
    QCOMPARE(stored.value("pen3_Shape").toInt(), 3);
}

// Changes shape, width, style, opacity and colour on different pens, destroys the bar, and checks
// that a second one starts with the same values.
void TestDrawWidget::presetsSurviveRebuild()
{
    {
        Host h;
        h.button(draw_widget::Pen2Button)->click();
        h.bar->tools()->shapePicker()->button(5)->click(); // ellipse for pen 2
        h.button(draw_widget::Pen1Button)->click();
        h.bar->scene()->setpaintwidget_pen(4);  // width 20
        h.bar->scene()->setpaintwidget_pen(11); // dashes
        h.button(draw_widget::Pen4Button)->click();
        // Given in percent: 40 comes back as 0.4 in opacities[3].
        h.bar->scene()->setpaintwidget_opacity(40);
        // The alpha of 128 is not kept in the pen: the colour comes back opaque, and the opacity
        // set above stays 0.4.
        h.bar->tools()->askColour = [](const QColor &) { return QColor(10, 20, 30, 128); };
        h.button(draw_widget::ColorButton)->click();
    }
    // Readable only now that the first Host is gone, since its bar writes on destruction. The 7 is
    // the stored form of PenEllipse.
    QCOMPARE(QSettings("kelbrin-tech", "work_twinora").value("pen2_Shape").toInt(), 7);

    Host h;
    const PaintWidget *s = h.bar->scene();
    QCOMPARE(s->codes[1], Shape::PenEllipse);
    QCOMPARE(s->pens[0].width(), 20);
    QCOMPARE(s->pens[0].style(), Qt::DashLine);
    QCOMPARE(s->opacities[3], 0.4);
    QCOMPARE(s->pens[3].color(), QColor(10, 20, 30));
    QCOMPARE(s->codes[3], Shape::PenFluorescence);
    QCOMPARE(h.iconFile(draw_widget::Pen2Button), QStringLiteral("./images/PenShape_Normal.png"));
    QCOMPARE(h.bar->currentTool(), 3); // the last pen whose shape came back
    QCOMPARE(s->currentPen, &s->pens[0]); // yet pen 1 is the scene's pen until one is picked

    // Pen 2 draws ellipses after the rebuild.
    h.button(draw_widget::CanvasButton)->click();
    // Needed although pen 2 got its shape back, because the scene still draws with pen 1 until a
    // pen button is clicked.
    h.button(draw_widget::Pen2Button)->click();
    stroke(h.bar->scene(), {QPointF(100, 100), QPointF(200, 150)});
    // value(0) gives null on an empty list, so a stroke that drew nothing fails the check instead
    // of crashing.
    QVERIFY(dynamic_cast<QGraphicsEllipseItem *>(h.bar->scene()->items().value(0)));
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestDrawWidget)
#include "tst_drawwidget.moc"
