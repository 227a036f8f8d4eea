// The camera's HID route with the simulated cameras: the viewer's device list through the
// side channel, the selection's kind, and the motor operations of CCameraDS moving the
// simulated camera's zoom and focus.
#include "capture/cameraselection.h"
#include "capture/ccamerads.h"
#include "device/devicechannel.h"
#include "device/hidroute.h"
#include "simulation/simulatedbridge.h"
#include "platform/video/simulatedcamerastate.h"
#include "replayclips.h"

#include <QLibrary>
#include <QtTest>

namespace {
const QString DocCam = QStringLiteral("Simulated Document Camera");

// Names the cameras to simulate. It is called before the camera list is built, and cleanup takes
// the variable away again.
void simulate(const char *devices)
{
    qputenv("TOLVANE_SIMULATED_DEVICES", devices);
}

// Current zoom as the camera reports it, or -1 if it cannot be read. The range outputs are
// required by getZoom but not used.
long zoomOf(CCameraDS &cam)
{
    long min = 0, max = 0, def = 0, value = -1;
    return cam.getZoom(min, max, def, value) ? value : -1;
}
} // namespace

// Runs the whole path without hardware. An environment variable names the simulated cameras,
// buildCameraList opens the channel through the installed HidRoute, and motor commands pass over
// it to SimulatedBridge. The effect is then read back through the camera's own zoom and focus.
// Camera state, bridge, channel and route are process-wide, so init and cleanup put them back
// around every row.
class TestHidRoute : public QObject
{
    Q_OBJECT

private:
    // Holds the channel's lock file and the clip written by the replay case; both go when the test
    // object does.
    QTemporaryDir runtimeDir;

private slots:
    void initTestCase()
    {
        QVERIFY(runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        qunsetenv("LD_LIBRARY_PATH"); // no vendor library unless a case loads the stand-in
    }
    // Clears position and counters left by the previous row and closes its channel before the
    // route is installed again.
    void init()
    {
        video::SimulatedCameraState::of(QStringLiteral("doccam")).reset();
        SimulatedBridge::instance().reset();
        closeChannel();
        HidRoute::install();
    }
    void cleanup()
    {
        HidRoute::uninstall();
        SPHCamBinding::setLibraryName(QStringLiteral("SPHCam"));
        qunsetenv("SPHCAM_STANDIN_DEVICES");
        qunsetenv("TOLVANE_SIMULATED_DEVICES");
        closeChannel();
    }

    // An entry is the prefix "Fbs" plus the camera's name. A webcam has no bridge behind it, so
    // alone it gives an empty list and beside the document camera it is left out.
    void viewerListsTheDocumentCamera_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("transport");
        QTest::newRow("doccam over HID") << QByteArray("doccam") << QStringList{"Fbs" + DocCam}
                                         << int(ChannelTransport::HidKind);
        QTest::newRow("doccam-xu over the extension unit") << QByteArray("doccam-xu")
                                                           << QStringList{"Fbs" + DocCam + " XU"}
                                                           << int(ChannelTransport::ExtensionUnitKind);
        QTest::newRow("webcam beside doccam is not listed") << QByteArray("webcam,doccam")
                                                            << QStringList{"Fbs" + DocCam}
                                                            << int(ChannelTransport::HidKind);
        QTest::newRow("webcam alone: no bridge, no list") << QByteArray("webcam") << QStringList()
                                                          << int(ChannelTransport::None);
    }
    void viewerListsTheDocumentCamera()
    {
        QFETCH(QByteArray, devices);
        QFETCH(QStringList, list);
        QFETCH(int, transport);
        simulate(devices.constData());
        CCameraDS cam;
        QCOMPARE(cam.buildCameraList(), list.size());
        QCOMPARE(cam.cameraList, list);
        QCOMPARE(int(DeviceChannel::instance().transport()), transport);

        const CameraChoice choice = chooseCamera(cam);
        QCOMPARE(choice.found(), !list.isEmpty());
        if (choice.found()) {
            // Kind 2 marks a camera reached over the channel; the motor commands depend on it.
            QCOMPARE(choice.kind, 2);
            char name[128];
            QVERIFY(CCameraDS::cameraName(choice.index, name, sizeof name));
            // cameraName returns the name without the prefix, so only the end of the list entry is
            // compared.
            QVERIFY(list.first().endsWith(QString::fromLocal8Bit(name)));
        }
    }

    // A replay clip is the document camera to the viewer: listed over the bridge's HID
    // route, chosen, at the clip's frame size.
    void replayIsTheDocumentCamera()
    {
        const QString clip = runtimeDir.filePath(QStringLiteral("clip.mjpeg"));
        // Two frames of 800 by 600. The size checked at the end must come from the clip, not from
        // a default.
        QVERIFY(ReplayClips::writeClip(clip, ReplayClips::pageFrames(QSize(800, 600), 2)));
        simulate(("replay:" + clip).toLocal8Bit().constData());
        CCameraDS cam;
        QCOMPARE(cam.buildCameraList(), 1);
        QCOMPARE(cam.cameraList, QStringList{"FbsReplay Document Camera"});
        QCOMPARE(DeviceChannel::instance().transport(), ChannelTransport::HidKind);
        const CameraChoice choice = chooseCamera(cam);
        QVERIFY(choice.found());
        QCOMPARE(choice.kind, 2);
        QCOMPARE(QSize(choice.width, choice.height), QSize(800, 600));
    }

    // A camera found by the vendor library ends the search: it is listed with the prefix "Nor",
    // and the channel stays closed although a document camera is simulated too.
    void vendorCameraKeepsTheHidRouteUntried()
    {
        simulate("doccam");
        qputenv("SPHCAM_STANDIN_DEVICES", "Vendor Cam");
        SPHCamBinding::setLibraryName(QStringLiteral(TOLVANE_SPHCAM_STANDIN));
        CCameraDS cam;
        QVERIFY(cam.sphcam().loaded());
        QCOMPARE(cam.buildCameraList(), 1);
        QCOMPARE(cam.cameraList, QStringList{"NorVendor Cam"});
        QVERIFY(!DeviceChannel::instance().connected()); // openChannel never ran
    }

    // The same moves over both transports, HID and extension unit.
    void motorsMoveTheCamerasZoom_data()
    {
        QTest::addColumn<QByteArray>("devices");
        QTest::newRow("doccam") << QByteArray("doccam");
        QTest::newRow("doccam-xu") << QByteArray("doccam-xu");
    }
    void motorsMoveTheCamerasZoom()
    {
        QFETCH(QByteArray, devices);
        simulate(devices.constData());
        CCameraDS cam;
        cam.buildCameraList();
        const CameraChoice choice = chooseCamera(cam);
        QVERIFY(choice.found());
        // Must be set before the motor calls, which fail for a camera of another kind.
        cam.deviceKind = choice.kind;
        QVERIFY(cam.openCamera(choice.index, 640, 480));

        const long wide = zoomOf(cam);
        QVERIFY(cam.zoomTele());
        // The motor runs over time, so the zoom is polled until it is at least 20 above the start.
        QTRY_VERIFY(zoomOf(cam) >= wide + 20);
        QVERIFY(cam.zoomStop());
        const long held = zoomOf(cam);
        // Gives a motor that is still running time to move, so that the equal value below proves
        // the stop.
        QTest::qWait(100);
        QCOMPARE(zoomOf(cam), held);

        QVERIFY(cam.zoomWide());
        QTRY_VERIFY(zoomOf(cam) < held);
        QVERIFY(cam.zoomStop());

        long min = 0, max = 0, def = 0, focus = 0;
        QVERIFY(cam.autoFocus());
        QCOMPARE(SimulatedBridge::instance().motors().autoFocusRuns(), 1);
        QVERIFY(cam.getFocus(min, max, def, focus));
        // The focus read through the camera and the one kept by the bridge's motors must agree, as
        // both describe the same lens.
        QCOMPARE(focus, SimulatedBridge::instance().motors().focus());
        cam.closeCamera();
    }

    // For kind 1 the zoom commands are refused, and autofocus goes to the vendor library or fails
    // without one.
    void otherKinds()
    {
        simulate("doccam");
        CCameraDS cam;
        cam.deviceKind = 1;
        QVERIFY(!cam.zoomTele());
        QVERIFY(!cam.zoomWide());
        QVERIFY(!cam.zoomStop());
        QVERIFY(!cam.autoFocus()); // no vendor library
        // The refused commands did not start the motor either.
        QVERIFY(!video::SimulatedCameraState::of(QStringLiteral("doccam")).zoomMotorRunning());

        // with the vendor library, autofocus is its command 0xC006
        qputenv("SPHCAM_STANDIN_DEVICES", "Vendor Cam");
        SPHCamBinding::setLibraryName(QStringLiteral(TOLVANE_SPHCAM_STANDIN));
        CCameraDS vendor;
        vendor.buildCameraList();
        vendor.deviceKind = 1;
        QVERIFY(vendor.autoFocus());
        // Opens the library the binding has already loaded. The process shares one copy, so the
        // code recorded by autoFocus can be read from it.
        QLibrary standIn(QStringLiteral(TOLVANE_SPHCAM_STANDIN));
        auto lastIoCode = reinterpret_cast<int (*)()>(standIn.resolve("SPHCamStandin_LastIoCode"));
        QVERIFY(lastIoCode);
        QCOMPARE(lastIoCode(), 0xC006);
    }

    // Takes back the install done in init. Without the route the document camera is not listed,
    // and setting kind 2 by hand does not make the motor commands work.
    void withoutTheRouteKindTwoCommandsFail()
    {
        HidRoute::uninstall();
        simulate("doccam");
        CCameraDS cam;
        QCOMPARE(cam.buildCameraList(), 0);
        cam.deviceKind = 2;
        QVERIFY(!cam.zoomTele());
        QVERIFY(!cam.autoFocus());
    }

    void cameraUnpluggedTakesTheBridgeAlong()
    {
        simulate("doccam");
        CCameraDS cam;
        QCOMPARE(cam.buildCameraList(), 1);
        cam.deviceKind = 2;
        // Unplugged while the channel is open: the next command fails, and building the list again
        // finds nothing.
        video::SimulatedCameraState::of(QStringLiteral("doccam")).setUnplugged(true);
        QVERIFY(!cam.zoomTele());
        QCOMPARE(cam.buildCameraList(), 0);
    }
};

// Creates an application object, whose events are processed during the waits of the motor case.
QTEST_MAIN(TestHidRoute)
#include "tst_hidroute.moc"
