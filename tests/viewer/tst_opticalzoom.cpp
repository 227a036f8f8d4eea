// The viewer's optical zoom buttons: over the side channel the simulated document
// camera's motor runs from press to release and the ratio label follows its zoom; for a
// camera with a zoom control each press is one slider step and one zoom write.

#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "device/devicechannel.h"
#include "device/hidroute.h"
#include "fakevideo.h"
#include "viewerfixture.h"
#include "platform/video/simulatedcamerastate.h"
#include "settingsscope.h"
#include "simulation/simulatedbridge.h"
#include "viewer/opticalpanel.h"
#include "viewer/wtolvane.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace FakeVideo;

namespace {
// The bridge is one shared instance, so this reaches the same motors that the viewer's buttons
// drive, and init() has to reset it between rows.
BridgeMotors &motors()
{
    return SimulatedBridge::instance().motors();
}

// Asks the camera itself instead of the label, giving for example "X6" for a zoom of 6. A failed
// read gives "no zoom", which then shows up in the failed comparison.
QString ratioOf(WTolvane &w)
{
    long min = 0, max = 0, def = 0, value = 0;
    if (!w.liveItem()->camera.getZoom(min, max, def, value))
        return QStringLiteral("no zoom");
    return QStringLiteral("X") + QString::number(value);
}
} // namespace

class TestOpticalZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void motorRunsWhileAButtonIsHeld_data();
    void motorRunsWhileAButtonIsHeld();
    void releaseWithoutPressStopsTheTimer();
    void zoomControlStepsOncePerPress_data();
    void zoomControlStepsOncePerPress();

private:
    // A member, so that the folder lasts as long as the test object: the environment variable
    // names it for every test.
    QTemporaryDir runtimeDir;
};

void TestOpticalZoom::initTestCase()
{
    QVERIFY(runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
}

void TestOpticalZoom::init()
{
    // A library that cannot be loaded is the default for each row; the zoom control test puts its
    // own name in place before it makes a viewer.
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
    // The camera's state and the bridge outlive a single test, so a zoom left by one row would
    // shift the start of the next.
    video::SimulatedCameraState::of(QStringLiteral("doccam")).reset();
    SimulatedBridge::instance().reset();
}

// Qt Test runs this after a failed check too, so no row inherits the route, the channel or the
// device variables. The test's local viewer is already destroyed by then.
void TestOpticalZoom::cleanup()
{
    HidRoute::uninstall();
    closeChannel();
    qunsetenv("TOLVANE_SIMULATED_DEVICES");
    qunsetenv("SPHCAM_STANDIN_DEVICES");
}

void TestOpticalZoom::motorRunsWhileAButtonIsHeld_data()
{
    QTest::addColumn<bool>("tele");
    QTest::newRow("zoom in") << true;
    QTest::newRow("zoom out") << false;
}

void TestOpticalZoom::motorRunsWhileAButtonIsHeld()
{
    QFETCH(bool, tele);
    qputenv("TOLVANE_SIMULATED_DEVICES", "doccam");
    HidRoute::install();
    auto w = ViewerFixture::quietViewer();
    QCOMPARE(w->deviceKind(), 2);
    OpticalPanel *panel = w->opticalPanel(1);
    QLabel *label = panel->scaleLabel();
    QCOMPARE(label->objectName(), QString("opticalScaleLabel"));
    if (!tele) { // away from the wide end, so that wide has room to move
        motors().startZoom(+1);
        QTest::qWait(400);
        motors().stopZoom();
    }
    // Read after the move away from the wide end, so that only the button's own travel is
    // compared.
    const long before = motors().zoom();

    QTest::mousePress(tele ? panel->zoomInButton() : panel->zoomOutButton(), Qt::LeftButton);
    QVERIFY(motors().zoomRunning());
    QVERIFY(w->opticalZoomTimer()->isActive());
    // The label follows the moving zoom while the button is held.
    QTRY_VERIFY(!label->text().isEmpty() && label->text() != QStringLiteral("X%1").arg(before));
    QTest::mouseRelease(tele ? panel->zoomInButton() : panel->zoomOutButton(), Qt::LeftButton);

    // Checked with no wait: the release itself has to stop the motor and the timer before it
    // returns.
    QVERIFY(!motors().zoomRunning());
    QVERIFY(!w->opticalZoomTimer()->isActive());
    const long after = motors().zoom();
    QVERIFY2(tele ? after > before : after < before, qPrintable(QString::number(after)));
    // The raw property value, unscaled.
    QCOMPARE(label->text(), ratioOf(*w));
    QCOMPARE(label->text(), QStringLiteral("X%1").arg(after));
    // A motor still running would move the zoom during this pause.
    QTest::qWait(250);
    QCOMPARE(motors().zoom(), after);
}

void TestOpticalZoom::releaseWithoutPressStopsTheTimer()
{
    qputenv("TOLVANE_SIMULATED_DEVICES", "doccam");
    HidRoute::install();
    auto w = ViewerFixture::quietViewer();
    // Pressed one way and released the other: either release ends the movement, and a second one
    // with nothing running does no harm.
    w->telePressed();
    w->wideReleased();
    QVERIFY(!w->opticalZoomTimer()->isActive());
    QVERIFY(!motors().zoomRunning());
    w->wideReleased();
    QVERIFY(!w->opticalZoomTimer()->isActive());
}

void TestOpticalZoom::zoomControlStepsOncePerPress_data()
{
    QTest::addColumn<long>("start");
    QTest::addColumn<bool>("tele");
    QTest::addColumn<long>("expected"); // -1: no write
    QTest::newRow("zoom in") << 5L << true << 6L;
    QTest::newRow("zoom out") << 5L << false << 4L;
    QTest::newRow("zoom in at the maximum") << 10L << true << -1L;
    QTest::newRow("zoom out at the minimum") << 0L << false << -1L;
}

void TestOpticalZoom::zoomControlStepsOncePerPress()
{
    QFETCH(long, start);
    QFETCH(bool, tele);
    QFETCH(long, expected);
    SPHCamBinding::setLibraryName(QStringLiteral("SPHCam"));
    qputenv("SPHCAM_STANDIN_DEVICES", "Vendor Cam");
    FakeCamera cam;
    cam.name = QStringLiteral("Vendor Cam");
    cam.caps = capsOf({{640, 480}});
    cam.props[video::Property::Zoom] = video::PropertyRange{0, 10, 1, start};
    Backend backend({cam});
    // Made after the library name, the device variable and the backend are set, and destroyed
    // before the backend because it is declared later.
    auto w = ViewerFixture::quietViewer();
    QCOMPARE(w->deviceKind(), 1);
    Device *device = backend.last;
    // Drops whatever was written while the viewer opened, so that only the button's writes are
    // counted.
    device->writes.clear();
    OpticalPanel *panel = w->opticalPanel(2);
    QCOMPARE(panel->zoomSlider()->value(), int(start));
    QPushButton *button = tele ? panel->zoomInButton() : panel->zoomOutButton();

    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(w->opticalZoomTimer()->isActive());
    QTest::qWait(350); // held: the timer only refreshes the label
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!w->opticalZoomTimer()->isActive());

    using Write = QPair<video::Property, long>;
    // From 5, zooming in must leave exactly one write of 6; a repeat while the button is held
    // would add a second entry and fail. At 10 the list must stay empty.
    const QVector<Write> writes = expected < 0 ? QVector<Write>()
                                               : QVector<Write>{{video::Property::Zoom, expected}};
    QCOMPARE(device->writes, writes);
    QCOMPARE(panel->scaleLabel()->text(), ratioOf(*w));
    // Without a write the label still shows the start value, such as "X10" at the maximum.
    QCOMPARE(panel->scaleLabel()->text(), QStringLiteral("X%1").arg(expected < 0 ? start : expected));
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestOpticalZoom)
#include "tst_opticalzoom.moc"
