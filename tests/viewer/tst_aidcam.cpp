// The secondary camera: the window's choice of device with its warnings and the
// settings it writes, its geometry (also without any picture), its fit and turns, its
// wheel zoom apart from the main window's, and the main window's button and swap.

#include "annotation/paintwidget.h"
#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "fakevideo.h"
#include "settingsscope.h"
#include "shared/settingsstore.h"
#include "viewer/aidcamwidget.h"
#include "viewer/pgraphicsview.h"
#include "viewer/qmtoolbutton.h"
#include "viewer/qwinsetting.h"
#include "viewer/wtolvane.h"
#include "viewerfixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

using namespace FakeVideo;

namespace {
// QSettings cannot be copied, and returning it works because the temporary is built in place. Each
// call opens the same store the viewer writes to, so the tests see its values without sharing an
// object.
QSettings viewerSettings()
{
    return QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication);
}

// A camera by name and its first listed size; only the first is a document camera.
FakeCamera cameraAt(int index, const QString &name, const QSize &first)
{
    FakeCamera cam = ViewerFixture::documentCamera(name, {first, {640, 480}});
    // Index 0 keeps the path of a document camera; the others get different ids. The index fills
    // both places of %1, so 2 gives "#2-1#/dev/video2".
    if (index > 0)
        cam.path = QStringLiteral("usb#vid_1234&pid_5678#%1-1#/dev/video%1").arg(index);
    return cam;
}

// The position in the list becomes the device index, which is how an entry such as "Web_01" refers
// to the second name.
QVector<FakeCamera> camerasNamed(const QStringList &names, const QSize &first = {640, 480})
{
    QVector<FakeCamera> cameras;
    for (int i = 0; i < names.size(); ++i)
        cameras << cameraAt(i, names[i], first);
    return cameras;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's camera opens on a thread of its own: until it is open (or failed).
bool openDone(const AidCamWidget *window)
{
    QElapsedTimer clock;
    // The wait processes events between the checks, so results posted by the opening thread can
    // arrive. The loop gives up after five seconds and then returns false. True only means that
    // the attempt has ended; callers check isRunning() for success.
    for (clock.start(); window->isOpening() && clock.elapsed() < 5000;)
        QTest::qWait(5);
    return !window->isOpening();
}

// Sends the event straight to the viewport, which is where a scroll area receives its wheel input.
// A delta of 120 is one notch of an ordinary wheel.
void wheel(QWidget *viewport, int delta)
{
    const QPointF at(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent event(at, viewport->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}
} // namespace

// Each row runs between init() and cleanup(). A test first sets up the backend, then creates a
// window or a viewer that takes its cameras from it, and finally compares the recorded warnings,
// the settings and the camera states.
class TestAidCam : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deviceChoice_data();
    void deviceChoice();
    void geometry_data();
    void geometry();
    void fitAndTurns_data();
    void fitAndTurns();
    void wheelZoomsOnlyTheSmallWindow();
    void buttonNeedsARunningMainCamera();
    void eachPressReplacesTheWindow();
    void swapExchangesTheCameras();
    void windowWithoutPictureDoesNotSwap();

private:
    // The entry is a line of the camera list, a name with its index as in "Web_01"; mainIndex is
    // the device the main window holds, which this window must leave alone.
    std::unique_ptr<AidCamWidget> makeWindow(const QString &entry, int mainIndex)
    {
        return std::make_unique<AidCamWidget>(entry, mainIndex, recorder());
    }
    std::unique_ptr<WTolvane> makeViewer() { return std::make_unique<WTolvane>(recorder()); }
    // Stands in for the warning dialogs, which would block the test until someone closed them. The
    // function keeps a pointer to this object and adds each warning as "title|text", so order and
    // number can be compared too.
    ViewerWarning recorder()
    {
        return [this](QWidget *, const QString &title, const QString &text) {
            warnings << title + '|' + text;
        };
    }

    ViewerFixture::HidRouteAnswers route;
    // Has to be set before a window or viewer is created and has to stay until those are gone.
    std::unique_ptr<Backend> backend;
    QStringList warnings;
};

void TestAidCam::init()
{
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
    warnings.clear();
}

// Runs after the test function has returned, so its local windows are already destroyed when the
// backend goes. Clearing the store lets the next row check that nothing was written.
void TestAidCam::cleanup()
{
    backend.reset();
    viewerSettings().clear();
}

// The main window holds device 0 in every row, so only the devices from 1 on are free.
void TestAidCam::deviceChoice_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<int>("failing"); // a device that does not open; -1 none
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("warned");
    QTest::addColumn<int>("opened"); // -1: no picture, nothing written

    const QStringList two{"Doc", "Web"};
    const QStringList three{"Doc", "Web", "Cam3"};
    const QString conflict = "Erro!|Conflict,Searching for another Camera!";
    const QString none = "错误!|查找设备失败!";
    QTest::newRow("entry names the main camera")
        << two << -1 << "Doc_00" << QStringList{conflict} << 1;
    // Two warnings in this order: the entry names the main camera, and the search that follows
    // finds no other device.
    QTest::newRow("single device") << QStringList{"Doc"} << -1 << "Doc_00"
                                   << QStringList{conflict, none} << -1;
    // Without an entry there is no conflict to report, only the failed search.
    QTest::newRow("single device, no entry") << QStringList{"Doc"} << -1 << "" << QStringList{none} << -1;
    QTest::newRow("entry taken as listed") << three << -1 << "Cam3_02" << QStringList() << 2;
    // Index 2 exists, but the device there is called Cam3, so the number in the entry does not
    // count on its own; the search then takes device 1.
    QTest::newRow("re-enumerated name: first free device")
        << three << -1 << "Old Cam_02" << QStringList() << 1;
    QTest::newRow("entry past the end") << two << -1 << "Gone_07" << QStringList() << 1;
    QTest::newRow("empty list") << two << -1 << "" << QStringList() << 1;
    // The device is listed and free but fails to open. That ends the attempt with its own warning,
    // and the settings stay unwritten.
    QTest::newRow("device does not open")
        << two << 1 << "Web_01" << QStringList{"Error!|Open Secondary Camera Error!"} << -1;
}

void TestAidCam::deviceChoice()
{
    QFETCH(QStringList, devices);
    QFETCH(int, failing);
    QFETCH(QString, entry);
    QFETCH(QStringList, warned);
    QFETCH(int, opened);
    QVector<FakeCamera> cameras = camerasNamed(devices, {1280, 720});
    if (failing >= 0)
        cameras[failing].opens = false;
    backend.reset(new Backend(cameras));

    auto window = makeWindow(entry, 0);
    QVERIFY(openDone(window.get()));
    QCOMPARE(warnings, warned);
    const CCameraDS &camera = window->liveItem()->camera;
    // Index and name are stored only after a successful open, so a failed attempt leaves no trace.
    QCOMPARE(viewerSettings().contains(SettingsStore::AidCamIndexKey), opened >= 0);
    QCOMPARE(viewerSettings().contains(SettingsStore::AidCamNameKey), opened >= 0);
    if (opened < 0) {
        QVERIFY(!camera.isRunning());
        QVERIFY(window->liveItem()->boundingRect().isEmpty());
        return;
    }
    QVERIFY(camera.isRunning());
    QCOMPARE(camera.currentIndex, opened);
    // Reopened at the first listed size.
    QCOMPARE(QSize(camera.width(), camera.height()), QSize(1280, 720));
    QCOMPARE(viewerSettings().value(SettingsStore::AidCamIndexKey).toInt(), opened);
    // The name is stored without the index that the list entry carries.
    QCOMPARE(viewerSettings().value(SettingsStore::AidCamNameKey).toString(), devices[opened]);
    // The window keeps the entry it was given even when another device was opened, as with "Old
    // Cam_02" and device 1.
    QCOMPARE(window->entryName(), entry);
}

void TestAidCam::geometry_data()
{
    QTest::addColumn<QSize>("capture"); // empty: no second device, no picture
    QTest::addColumn<int>("rows");      // the picture's height in the window
    QTest::addColumn<double>("height"); // exact, before cutting
    QTest::newRow("640 x 480") << QSize(640, 480) << 240 << 240.0;
    QTest::newRow("16:9") << QSize(1280, 720) << 180 << 180.0;
    // 320 / 1366 x 768 is about 179.91: the view is cut to 179 rows, not rounded to 180, while the
    // window's position is worked out from the uncut value.
    QTest::newRow("fraction cut") << QSize(1366, 768) << 179 << 320.0 / 1366 * 768;
    QTest::newRow("no picture: a fixed height") << QSize() << 240 << 240.0;
}

void TestAidCam::geometry()
{
    QFETCH(QSize, capture);
    QFETCH(int, rows);
    QFETCH(double, height);
    QVector<FakeCamera> cameras = camerasNamed({"Doc"});
    if (!capture.isEmpty())
        cameras << cameraAt(1, "Web", capture);
    backend.reset(new Backend(cameras));

    auto window = makeWindow(QStringLiteral("Web_01"), 0);
    QVERIFY(openDone(window.get()));
    QCOMPARE(window->graphicsView()->geometry(), QRect(0, 0, 320, rows));
    const QRect a = available();
    // The cut comes last. With 1040 available rows and a height of 179.91 the top is int(692.09) =
    // 692; cutting the height first would give 693. The window is the picture plus a 32 pixel row
    // of buttons, with 8 pixels left free on the right.
    QCOMPARE(window->geometry(), QRect(a.width() - 328, int(a.height() - height - 168), 320,
                                       int(height + 32)));
    const QPushButton *buttons[] = {window->fitButton(), window->leftButton(),
                                    window->rightButton(), window->exchangeButton()};
    // Fit and the two turns stand side by side, 32 pixels each; a gap of one button separates the
    // exchange button from them.
    const int xs[] = {112, 144, 176, 240};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(buttons[i]->geometry(), QRect(xs[i], rows, 32, 32));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowTitle(), QString("    "));
    QCOMPARE(window->graphicsView()->dragMode(), QGraphicsView::ScrollHandDrag);
    // With drawing off, dragging moves the picture instead of making a mark.
    QVERIFY(!window->annotationScene()->drawEnabled);
}

void TestAidCam::fitAndTurns_data()
{
    // Starting upright and fitted (0.5 for 640 x 480), then turned by the buttons.
    QTest::addColumn<QString>("turns"); // L and R
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("scale");
    QTest::newRow("fitted") << "" << 0.0 << 0.5;
    // Turned, 640 x 480 is 480 wide and 640 high. In the 320 x 240 view the height is the limit:
    // 240 / 640 = 0.375, against 320 / 480 for the width.
    QTest::newRow("right") << "R" << 90.0 << 0.375;
    QTest::newRow("right twice") << "RR" << 180.0 << 0.5;
    QTest::newRow("right three times") << "RRR" << 270.0 << 0.375;
    QTest::newRow("right four times: 360 stays") << "RRRR" << 360.0 << 0.5;
    // The angle wraps only once it passes 360: the fifth turn makes 450, which becomes 90.
    QTest::newRow("right five times") << "RRRRR" << 90.0 << 0.375;
    QTest::newRow("left from upright") << "L" << 270.0 << 0.375;
    // Left takes 0 to 270 and right adds 90. The picture is upright again, but the stored angle is
    // 360, not 0.
    QTest::newRow("left and right") << "LR" << 360.0 << 0.5;
}

void TestAidCam::fitAndTurns()
{
    QFETCH(QString, turns);
    QFETCH(double, angle);
    QFETCH(double, scale);
    backend.reset(new Backend(camerasNamed({"Doc", "Web"})));
    auto window = makeWindow(QStringLiteral("Web_01"), 0);
    QVERIFY(openDone(window.get()));
    PGraphicsView *view = window->graphicsView();
    view->wheelZoom(480); // a zoom the buttons replace by their fit
    for (QChar turn : turns)
        QTest::mouseClick(turn == 'L' ? window->leftButton() : window->rightButton(), Qt::LeftButton);
    // The row without turns presses the fit button, so there too the earlier zoom has to be
    // replaced.
    if (turns.isEmpty())
        QTest::mouseClick(window->fitButton(), Qt::LeftButton);
    QCOMPARE(view->angle, angle);
    QCOMPARE(view->xscale, scale);
    QCOMPARE(view->yscale, scale);
    QTransform expected;
    expected.scale(scale, scale);
    expected.rotate(angle);
    QCOMPARE(view->transform(), expected);
}

void TestAidCam::wheelZoomsOnlyTheSmallWindow()
{
    backend.reset(new Backend(camerasNamed({"Doc", "Web"})));
    auto w = makeViewer();
    w->aidCamTrigged();
    AidCamWidget *window = w->secondaryWindow();
    QVERIFY(window && openDone(window));
    // Read after the second window has opened, so the comparison below covers nothing but the
    // wheel.
    const double mainScale = w->graphicsView()->xscale;
    wheel(window->graphicsView()->viewport(), 120);
    // 0.5 is the fitted scale of 640 x 480, and one notch adds 0.075.
    QCOMPARE(window->graphicsView()->xscale, 0.5 + 0.075);
    QCOMPARE(w->graphicsView()->xscale, mainScale);
}

// Without a running main camera the press must not create a window at all, not even an empty one.
void TestAidCam::buttonNeedsARunningMainCamera()
{
    backend.reset(new Backend);
    auto w = ViewerFixture::quietViewer();
    w->aidCamTrigged();
    QVERIFY(!w->secondaryWindow());
}

void TestAidCam::eachPressReplacesTheWindow()
{
    backend.reset(new Backend(camerasNamed({"Doc", "Web"})));
    auto w = makeViewer();
    QComboBox *list = w->settingPanel()->secondaryCameraList();
    // Picks "Web_01". The list otherwise names the main camera, and the press would add a conflict
    // warning that the last check forbids.
    list->setCurrentIndex(1);
    w->bottomButton(WTolvane::SecondaryButton)->click();
    // A QPointer becomes null when its window is deleted, so the test can ask about the old window
    // without touching freed memory.
    QPointer<AidCamWidget> first = w->secondaryWindow();
    QVERIFY(first && first->isVisible() && openDone(first));
    QVERIFY(first->liveItem()->camera.isRunning());

    w->bottomButton(WTolvane::SecondaryButton)->click();
    QPointer<AidCamWidget> second = w->secondaryWindow();
    QVERIFY(second && second != first);
    QVERIFY(second->isVisible() && openDone(second));
    QVERIFY(second->liveItem()->camera.isRunning());
    // The deletion may still be pending here. Until it happens, the old window has to be hidden
    // and its camera stopped, because the new window needs the same device.
    QVERIFY(!first || (!first->isVisible() && !first->liveItem()->camera.isRunning()));
    // Deferred deletions are not carried out by simply going on in the test, so they are triggered
    // here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(warnings.isEmpty());
}

void TestAidCam::swapExchangesTheCameras()
{
    QVector<FakeCamera> cameras = camerasNamed({"Doc", "Web"});
    // Different first sizes and brightness ranges make each camera recognisable after the swap by
    // its resolution and its slider.
    cameras[0].caps = capsOf({{1280, 960}, {640, 480}});
    cameras[1].caps = capsOf({{1280, 720}, {640, 480}});
    cameras[0].props[video::Property::Brightness] = {0, 255, 1, 128};
    cameras[1].props[video::Property::Brightness] = {-64, 64, 1, 7};
    backend.reset(new Backend(cameras));
    auto w = makeViewer();
    QCOMPARE(w->liveItem()->camera.currentIndex, 0);
    QSlider *brightness = w->settingPanel()->slider(QWinSetting::Brightness);
    QCOMPARE(brightness->value(), 128);

    w->aidCamTrigged(); // the list's entry names the main camera: warned, then device 1
    QCOMPARE(warnings, QStringList{"Erro!|Conflict,Searching for another Camera!"});
    QPointer<AidCamWidget> before = w->secondaryWindow();
    QVERIFY(openDone(before));
    QCOMPARE(before->liveItem()->camera.currentIndex, 1);

    // The window's own button: the click is still on the stack while the swap runs.
    QTest::mouseClick(before->exchangeButton(), Qt::LeftButton);
    // The swap itself adds no warning; the one counted here is from the first press.
    QCOMPARE(warnings.size(), 1);
    const CCameraDS &main = w->liveItem()->camera;
    QVERIFY(main.isRunning());
    QCOMPARE(main.currentIndex, 1);
    QCOMPARE(QSize(main.width(), main.height()), QSize(1280, 720));
    QCOMPARE(w->bottomButton(WTolvane::ResolutionButton)->text(), QString("1280x720"));
    AidCamWidget *after = w->secondaryWindow();
    // The swap creates a new window for the former main camera instead of reusing the old one.
    QVERIFY(after && after != before);
    QVERIFY(after->isVisible() && openDone(after));
    QCOMPARE(after->liveItem()->camera.currentIndex, 0);
    QVERIFY(after->liveItem()->camera.isRunning());
    QCOMPARE(viewerSettings().value(SettingsStore::AidCamIndexKey).toInt(), 0);
    // The settings panel shows the new main camera: its range and default.
    QCOMPARE(brightness->minimum(), -64);
    // The former value 128 lies outside -64 to 64, so a panel that had only kept its old value
    // would be noticed.
    QCOMPARE(brightness->value(), 7);
    QComboBox *list = w->settingPanel()->secondaryCameraList();
    // The list follows the swap and names the former main camera, so its entry no longer clashes
    // with the main window.
    QCOMPARE(list->currentText(), QString("Doc_00"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old window could not be deleted during the swap, since its own button was still handling
    // the click; it goes with the deferred deletions.
    QVERIFY(!before);

    // And back again.
    QTest::mouseClick(after->exchangeButton(), Qt::LeftButton);
    QVERIFY(openDone(w->secondaryWindow()));
    QCOMPARE(w->liveItem()->camera.currentIndex, 0);
    QCOMPARE(w->bottomButton(WTolvane::ResolutionButton)->text(), QString("1280x960"));
    QCOMPARE(w->secondaryWindow()->liveItem()->camera.currentIndex, 1);
    QCOMPARE(brightness->value(), 128);
    // The way back is silent as well, so the count stays at 1.
    QCOMPARE(warnings.size(), 1);
}

// With a single device the window opens without a picture and has nothing to offer in exchange.
// Pressing its button must leave the main camera running on device 0 and keep the very same
// window.
void TestAidCam::windowWithoutPictureDoesNotSwap()
{
    backend.reset(new Backend(camerasNamed({"Doc"})));
    auto w = makeViewer();
    w->aidCamTrigged();
    QCOMPARE(warnings.size(), 2); // the list's entry is the main camera, and none other
    AidCamWidget *window = w->secondaryWindow();
    QVERIFY(window && window->isVisible() && openDone(window));
    QTest::mouseClick(window->exchangeButton(), Qt::LeftButton);
    QVERIFY(w->liveItem()->camera.isRunning());
    QCOMPARE(w->liveItem()->camera.currentIndex, 0);
    QCOMPARE(w->secondaryWindow(), window);
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestAidCam)
#include "tst_aidcam.moc"
