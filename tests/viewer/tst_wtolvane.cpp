// The viewer's main window as it builds itself around a camera: the warning without one,
// the optical panel for each kind of camera and across activations, the live picture,
// the drawing tools on it, the hand tool, the pens stored at the end, and a lost camera.

#include "annotation/annotationtools.h"
#include "capture/ccamerads.h"
#include "fakevideo.h"
#include "capture/opencvvideoitem.h"
#include "viewer/opticalpanel.h"
#include "annotation/paintwidget.h"
#include "viewer/pgraphicsview.h"
#include "annotation/pixmap.h"
#include "viewer/qmtoolbutton.h"
#include "sceneevents.h"
#include "settingsscope.h"
#include "capture/sphcambinding.h"
#include "viewer/toolpanel.h"
#include "viewer/wtolvane.h"

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTest>

using namespace FakeVideo;

namespace {
// Builds the viewer's main window on a fake camera backend and checks what it shows and keeps:
// warnings, panels, start size, drawing on the live picture, tool buttons, stored pens and the
// notice for a lost camera. Each test creates its own backend first and then a viewer through
// make(), so the viewer is destroyed before the backend it uses. Frames are pushed in with
// deliver(), and where the scene has to take one over, the test waits with QTRY_COMPARE. The
// vendor library name and the side channel probe are static, which is why init() and
// HidRouteAnswers put them back.
const QString NoLibrary = QStringLiteral("/nonexistent/libSPHCam.so");
const QString DocCamPath = QStringLiteral("usb#vid_eb1a&pid_2581#1-1#/dev/video0");

struct Warned
{
    QString title, text;
};

// Fixes the answer of the side channel probe for as long as the object lives. The probe belongs to
// CCameraDS, not to one camera, so the destructor removes it for the tests that follow. Declare it
// before the backend and the viewer, so that it outlives both.
struct HidRouteAnswers
{
    explicit HidRouteAnswers(bool answer) { CCameraDS::setHidRouteProbe([answer] { return answer; }); }
    ~HidRouteAnswers() { CCameraDS::setHidRouteProbe(nullptr); }
};

FakeCamera documentCamera()
{
    FakeCamera doc;
    doc.name = QStringLiteral("Doc");
    doc.path = DocCamPath;
    // Two sizes, so that a test can tell whether the viewer picks the larger one.
    doc.caps = capsOf({{1280, 960}, {640, 480}});
    return doc;
}

bool showsPicture(QMToolButton *button, const QString &file)
{
    // Compares pixels with the picture file, whose path is relative to the working directory. A
    // selected tool carries its "Pressed" picture as the button's normal pixmap, so this one
    // comparison serves both looks.
    return button->normalPixmap().toImage() == QPixmap(file).toImage();
}

// Sends the event directly, so that activation can be tested without a window manager that really
// moves the focus.
void activation(QWidget *w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}
} // namespace

class TestWTolvane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noCameraWarnsOnceAndOpens();
    void opticalPanelForEachKind_data();
    void opticalPanelForEachKind();
    void startsTheLargestSizeFitted();
    void cameraInUseSaysSo();
    void drawsOnTheLivePicture();
    void eraserSizesCycleWithTheirPictures();
    void moveToolPansInsteadOfDrawing();
    void pensAreStoredAtTheEnd();
    void lostCameraKeepsPictureAndDrawing();

private:
    std::unique_ptr<WTolvane> make()
    {
        // Emptied first, because the viewer can already warn while it is being built; after make()
        // the list holds the messages of the new viewer only.
        warnings.clear();
        return std::make_unique<WTolvane>(
            [this](QWidget *, const QString &title, const QString &text) { warnings << Warned{title, text}; });
    }
    // Filled by the callback given to the viewer, which captures this object, so a viewer must not
    // outlive the test object.
    QVector<Warned> warnings;
};

void TestWTolvane::init()
{
    // Runs before each row as well, which undoes the library name that the vendor rows set.
    SPHCamBinding::setLibraryName(NoLibrary);
}

void TestWTolvane::noCameraWarnsOnceAndOpens()
{
    Backend backend;
    auto w = make();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QString("Error!"));
    QCOMPARE(warnings[0].text, QString("Conncet to Device Failed!"));
    // The top right group is up at once, while the left panel still waits for an activation.
    QVERIFY(w->topRightGroup()->isVisible());
    QVERIFY(!w->leftPanel()->isVisible());
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The panels come with the first activation; no optical zoom without a camera.
    for (int i = 0; i < 3; ++i) {
        activation(w.get(), QEvent::WindowDeactivate);
        activation(w.get(), QEvent::WindowActivate);
    }
    QVERIFY(w->leftPanel()->isVisible());
    QVERIFY(w->bottomBar()->isVisible());
    QVERIFY(!w->opticalPanel(1)->isVisible());
    QVERIFY(!w->opticalPanel(2)->isVisible());
    // Going to and fro between windows must not bring the warning back.
    QCOMPARE(warnings.size(), 1);
}

void TestWTolvane::opticalPanelForEachKind_data()
{
    QTest::addColumn<bool>("vendor"); // listed by the vendor library, else by the side channel
    QTest::addColumn<bool>("zoom");   // the camera has a zoom control
    // The expected deviceKind(): 2 for the side channel, 1 for a vendor camera with zoom, 3 for
    // one without. Only the first two have an optical panel, number 1 and number 2.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("panel");   // 0: none
    QTest::newRow("side channel") << false << false << 2 << 1;
    // The side channel wins over an ordinary zoom control: the kind stays 2 and the panel stays
    // number 1.
    QTest::newRow("side channel, zoom control too") << false << true << 2 << 1;
    QTest::newRow("vendor camera with zoom") << true << true << 1 << 2;
    QTest::newRow("vendor camera without zoom") << true << false << 3 << 0;
}

void TestWTolvane::opticalPanelForEachKind()
{
    QFETCH(bool, vendor);
    QFETCH(bool, zoom);
    QFETCH(int, kind);
    QFETCH(int, panel);
    FakeCamera cam = documentCamera();
    if (vendor) {
        SPHCamBinding::setLibraryName(QStringLiteral("SPHCam"));
        // The listed device and the fake camera carry the same name. The variable stays set for
        // the rest of the process, but init() points the library elsewhere again. Both have to be
        // set before make(), which settles the kind of device.
        qputenv("SPHCAM_STANDIN_DEVICES", "Vendor Cam");
        cam.name = QStringLiteral("Vendor Cam");
    }
    if (zoom)
        cam.props[video::Property::Zoom] = video::PropertyRange{0, 255, 1, 0};
    // The probe says yes in all rows, the vendor rows included, so these also show that a camera
    // listed by the vendor library is not treated as a side channel one.
    HidRouteAnswers route(true);
    Backend backend({cam});
    auto w = make();
    QVERIFY(warnings.isEmpty());
    QCOMPARE(w->deviceKind(), kind);
    auto shown = [&w](int number) { return w->opticalPanel(number)->isVisible(); };
    QCOMPARE(shown(1), panel == 1);
    QCOMPARE(shown(2), panel == 2);
    QVERIFY(w->leftPanel()->isVisible());
    QVERIFY(w->bottomBar()->isVisible());
    for (int i = 0; i < 3; ++i) {
        activation(w.get(), QEvent::WindowDeactivate);
        // Deactivation hides both panels, and activation has to bring back only the one that fits
        // the camera. Three rounds catch a state that goes wrong only on the second change.
        QVERIFY(!shown(1) && !shown(2));
        activation(w.get(), QEvent::WindowActivate);
        QCOMPARE(shown(1), panel == 1);
        QCOMPARE(shown(2), panel == 2);
    }
}

void TestWTolvane::startsTheLargestSizeFitted()
{
    HidRouteAnswers route(true);
    Backend backend({documentCamera()});
    auto w = make();
    QCOMPARE(backend.last->asked, QSize(1280, 960));
    QVERIFY(backend.last->streaming);
    QCOMPARE(w->bottomButton(WTolvane::ResolutionButton)->text(), QString("1280x960"));
    backend.last->deliver(solidFrame(1280, 960, Qt::red));
    // The scene takes the size of the frame only when the event loop has handled it, hence the
    // wait before the fit is checked.
    QTRY_COMPARE(w->annotationScene()->sceneRect(), QRectF(0, 0, 1280, 960));
    QCOMPARE(w->graphicsView()->fitMode, int(PGraphicsView::BestFit));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The smaller ratio wins, so that the whole picture fits: on a 1920 x 1040 desktop, 1.5 in
    // width and about 1.08 in height give 1.08.
    QCOMPARE(w->graphicsView()->xscale, qMin(screen.width() / 1280.0, screen.height() / 960.0));
    QCOMPARE(w->graphicsView()->geometry(), QRect(QPoint(0, 0), screen));
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(w->annotationScene()->backgroundItem, static_cast<QGraphicsItem *>(w->liveItem()));
}

// Listed and probed, but another program takes it before the picture starts.
void TestWTolvane::cameraInUseSaysSo()
{
    HidRouteAnswers route(true);
    FakeCamera doc = documentCamera();
    // The camera is still listed with its sizes and refuses only when it is started, with the
    // system's code for a busy device.
    doc.starts = false;
    doc.startError = EBUSY;
    Backend backend({doc});
    auto w = make();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QString("Error!"));
    // The text is the reason for this error code, not the general message that a viewer without a
    // camera shows.
    QCOMPARE(warnings[0].text, CCameraDS::failureReason(EBUSY));
    QVERIFY(!w->liveItem()->camera.isRunning());
}

void TestWTolvane::drawsOnTheLivePicture()
{
    HidRouteAnswers route(true);
    Backend backend({documentCamera()});
    auto w = make();
    backend.last->deliver(solidFrame(1280, 960, Qt::white));
    PaintWidget *scene = w->annotationScene();
    QTRY_COMPARE(scene->sceneRect(), QRectF(0, 0, 1280, 960));

    w->drawpen2();
    QVERIFY(showsPicture(w->leftButton(WTolvane::Pen2Button), "images/PenArrow_Pressed.png"));
    // Choosing one pen has to put the other pens back to their normal picture.
    QVERIFY(showsPicture(w->leftButton(WTolvane::Pen1Button), "images/PenLine_Normal.png"));
    SceneEvents::stroke(scene, {{100, 100}, {200, 150}, {300, 200}});
    // The live picture counts as an item too: one stroke makes two.
    QCOMPARE(scene->items().size(), 2);

    // Clearing and flattening keep the live picture, beneath everything.
    w->pixmapTriggered();
    QVERIFY(scene->pixmapLayer);
    QCOMPARE(scene->pixmapLayer->boundingRect().size(), QSizeF(1280, 960));
    QVERIFY(scene->items().contains(w->liveItem()));
    // items() lists from the top down, so the last item is the lowest.
    QCOMPARE(scene->items().last(), static_cast<QGraphicsItem *>(w->liveItem()));
    w->SceneClearTriggered();
    QCOMPARE(scene->items(), QList<QGraphicsItem *>{w->liveItem()});
    // The pointer has to be reset along with the item, or it would point to a layer that is no
    // longer there.
    QVERIFY(!scene->pixmapLayer);

    // The remove tool never takes the live picture.
    w->DelItemTriggered();
    // The stroke runs through the middle of the 1280 x 960 picture, where after the clearing the
    // live picture is the only thing to hit.
    SceneEvents::stroke(scene, {{640, 480}, {650, 490}});
    QCOMPARE(scene->items(), QList<QGraphicsItem *>{w->liveItem()});
}

void TestWTolvane::eraserSizesCycleWithTheirPictures()
{
    Backend backend;
    auto w = make();
    QMToolButton *eraser = w->leftButton(WTolvane::EraserButton);
    // One entry for each press: the first only selects the eraser, at 10, and the next ones go to
    // 20, to 40 and back to 10.
    const struct { int radius; const char *picture; } steps[] = {
        {10, "images/Eraser_Normalx1.png"}, // entering the eraser keeps its size
        {20, "images/Eraser_Normalx2.png"},
        {40, "images/Eraser_Normalx4.png"},
        {10, "images/Eraser_Normalx1.png"},
    };
    for (const auto &s : steps) {
        w->pixmapTriggered();
        QCOMPARE(w->annotationScene()->eraserRadius, s.radius);
        QVERIFY2(showsPicture(eraser, s.picture), s.picture);
    }
    QCOMPARE(w->tools()->currentTool(), int(AnnotationTools::EraserTool));
    // Fill, width and shape do nothing with the eraser.
    w->BrushTriggered();
    QVERIFY(!w->annotationScene()->fillShapes);
}

void TestWTolvane::moveToolPansInsteadOfDrawing()
{
    Backend backend;
    auto w = make();
    w->drawpen3();
    w->handleMoveTriggered();
    QCOMPARE(w->graphicsView()->dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(!w->annotationScene()->drawEnabled);
    QVERIFY(showsPicture(w->leftButton(WTolvane::MoveButton), "images/Move_Pressed.png"));
    QVERIFY(showsPicture(w->leftButton(WTolvane::Pen3Button), "images/PenCurve_Normal.png"));
    // The hand is not a tool of its own here: pen 3 stays the current tool, though its button
    // looks unselected and drawing is off.
    QCOMPARE(w->tools()->currentTool(), 3);
    w->drawpen1();
    // Choosing a pen is enough to leave the hand: dragging ends and drawing is on again.
    QCOMPARE(w->graphicsView()->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(showsPicture(w->leftButton(WTolvane::MoveButton), "images/Move_Normal.png"));
    QVERIFY(w->annotationScene()->drawEnabled);
}

void TestWTolvane::pensAreStoredAtTheEnd()
{
    Backend backend;
    {
        // The inner block ends the viewer's life, and that is when the pens are stored. The
        // settings can be read only after it.
        auto w = make();
        w->annotationScene()->pens[1].setWidth(9);
        w->annotationScene()->codes[1] = Shape::PenEllipse;
    }
    QSettings settings("kelbrin-tech", "worksetting");
    // Pens are counted from 0 in the scene but from 1 in the settings, so index 1 is stored under
    // pen2. The shape is stored as a number, 7 for PenEllipse.
    QCOMPARE(settings.value("pen2_width").toInt(), 9);
    QCOMPARE(settings.value("pen2_Shape").toInt(), 7);
    // The next start shows pen 2's shape on its button.
    auto w = make();
    QCOMPARE(w->annotationScene()->codes[1], Shape::PenEllipse);
    QVERIFY(showsPicture(w->leftButton(WTolvane::Pen2Button), "images/PenShape_Normal.png"));
    settings.clear();
}

void TestWTolvane::lostCameraKeepsPictureAndDrawing()
{
    HidRouteAnswers route(true);
    Backend backend({documentCamera()});
    auto w = make();
    backend.last->deliver(solidFrame(1280, 960, Qt::white));
    QTRY_COMPARE(w->annotationScene()->sceneRect(), QRectF(0, 0, 1280, 960));
    w->drawpen1();
    SceneEvents::stroke(w->annotationScene(), {{100, 100}, {400, 300}});
    // A widget inside a hidden window is never visible, so without this the notice could not be
    // told apart from one that was not raised.
    w->show();
    QVERIFY(!w->lostNotice()->isVisible());
    backend.last->loseDevice();
    QTRY_VERIFY(w->lostNotice()->isVisible());
    // The live picture and the one stroke are both still in the scene.
    QCOMPARE(w->annotationScene()->items().size(), 2);
    // The last frame has to stay with the session, so that there is still a picture under the
    // drawing.
    QVERIFY(!w->liveItem()->camera.session().newestFrame().image.isNull());
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestWTolvane)
#include "tst_wtolvane.moc"
