// A camera that went away, found again and brought back: the rule that finds it in a later
// listing, its reopen at the size it had with its freeze and double size, the search that
// finds nothing while another camera arrives, and a handover called off by a close.

#include "capture/cameramatch.h"
#include "capture/camerareturn.h"
#include "platform/video/deviceregistry.h"
#include "platform/video/devicewatcher.h"
#include "platform/video/simulatedbackend.h"
#include "simulatedcables.h"

#include <QSignalSpy>
#include <QTest>

using video::DeviceInfo;
// Needed for DeviceInfo, alone and in a QVector, to serve as a column type in the test data.
Q_DECLARE_METATYPE(DeviceInfo)

namespace {
// The simulated document camera renders 5-MP frames and a return opens and starts it on a
// thread of its own: on a loaded machine that takes longer than QTRY's default 5 s.
const int Patience = 20000; // ms
// Builds the path in the form usb#ids#bus#node, for example
// usb#vid_eb1a&pid_2581#usb-0000:00:14.0-2#/dev/video0. The node is also stored on its own, so
// both always agree.
DeviceInfo device(const QString &name, const QString &ids, const QString &bus, const QString &node)
{
    return DeviceInfo{name, QStringLiteral("usb#%1#%2#%3").arg(ids, bus, node), QString(), node};
}

const QString DocIds = QStringLiteral("vid_eb1a&pid_2581");
const QString WebIds = QStringLiteral("vid_5a5a&pid_0001");

// The simulated cameras alone, their cables on a control file, and the watcher of it.
struct Stage
{
    explicit Stage(const QByteArray &devices) : cables(devices)
    {
        // The registry is handed a pointer to a member of this object, so the destructor has to
        // take it back.
        video::DeviceRegistry::instance().setBackends({&backend});
    }
    // The destructor body runs before the members are destroyed, so the registry lets go of the
    // backend while it still exists.
    ~Stage() { video::DeviceRegistry::instance().setBackends({}); }

    SimulatedCables cables;
    video::SimulatedBackend backend;
    video::DeviceWatcher watcher;
};

// A camera (not opened yet) whose return follows the watcher's arrivals.
struct Followed : Stage
{
    explicit Followed(const QByteArray &devices) : Stage(devices)
    {
        QObject::connect(&watcher, &video::DeviceWatcher::deviceArrived, &back, &CameraReturn::deviceArrived);
    }

    CCameraDS camera;
    // Declared after the camera it refers to and before the spy that watches it; reordering these
    // members would use one before it is built.
    CameraReturn back{camera};
    QSignalSpy returned{&back, &CameraReturn::cameraBack};
};
} // namespace

class TestCameraReturn : public QObject
{
    Q_OBJECT

private slots:
    void findsTheCameraInALaterListing_data();
    void findsTheCameraInALaterListing();
    void comesBackAtTheSizeItHad_data();
    void comesBackAtTheSizeItHad();
    void anotherCameraArrivingLeavesItAway();
    void forgottenCameraStaysAway();
    void closeCallsTheHandoverOff();
};

void TestCameraReturn::findsTheCameraInALaterListing_data()
{
    QTest::addColumn<DeviceInfo>("gone");
    QTest::addColumn<QVector<DeviceInfo>>("listing");
    QTest::addColumn<QVector<int>>("candidates");
    const DeviceInfo doc = device("Doc", DocIds, "usb-0000:00:14.0-2", "/dev/video0");
    // The node is no identity: the webcam now has /dev/video0, yet the answer is index 1, where
    // port and ids agree.
    QTest::newRow("same port, another node number")
        << doc << QVector<DeviceInfo>{device("Web", WebIds, "usb-0000:00:14.0-1", "/dev/video0"),
                                      device("Doc", DocIds, "usb-0000:00:14.0-2", "/dev/video2")}
        << QVector<int>{1};
    // With nothing in the old port, the same ids and the same name elsewhere are enough.
    QTest::newRow("another port") << doc << QVector<DeviceInfo>{device("Doc", DocIds, "usb-0000:00:14.0-4", "/dev/video4")}
                                  << QVector<int>{0};
    QTest::newRow("another camera in its port")
        << doc << QVector<DeviceInfo>{device("Web", WebIds, "usb-0000:00:14.0-2", "/dev/video0")} << QVector<int>();
    // The result is ordered by preference, not by listing: the camera in the old port comes first
    // although it is listed second.
    QTest::newRow("its port first, then a twin elsewhere")
        << doc << QVector<DeviceInfo>{device("Doc", DocIds, "usb-0000:00:14.0-4", "/dev/video0"),
                                      device("Doc", DocIds, "usb-0000:00:14.0-2", "/dev/video2")}
        << QVector<int>{1, 0};
    // Away from its port a camera must also keep its name; the next row shows that in its own port
    // the ids suffice.
    QTest::newRow("its ids under another name elsewhere")
        << doc << QVector<DeviceInfo>{device("Doc 2", DocIds, "usb-0000:00:14.0-4", "/dev/video0")} << QVector<int>();
    QTest::newRow("its port and ids under another name")
        << doc << QVector<DeviceInfo>{device("Doc 2", DocIds, "usb-0000:00:14.0-2", "/dev/video0")} << QVector<int>{0};
    // Both entries have the same empty bus as the lost camera. That must not count as the same
    // port, or "Doc 2" would be a candidate too.
    QTest::newRow("no bus information: ids and name")
        << device("Doc", DocIds, "", "/dev/video0")
        << QVector<DeviceInfo>{device("Doc", DocIds, "", "/dev/video1"), device("Doc 2", DocIds, "", "/dev/video3")}
        << QVector<int>{0};
    QTest::newRow("nothing listed") << doc << QVector<DeviceInfo>() << QVector<int>();
}

void TestCameraReturn::findsTheCameraInALaterListing()
{
    QFETCH(DeviceInfo, gone);
    QFETCH(QVector<DeviceInfo>, listing);
    QFETCH(QVector<int>, candidates);
    QCOMPARE(CameraMatch::candidates(listing, gone), candidates);
}

void TestCameraReturn::comesBackAtTheSizeItHad_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("doubled");
    QTest::newRow("largest size") << QSize(2592, 1944) << false << false;
    QTest::newRow("a smaller size") << QSize(1024, 768) << false << false;
    QTest::newRow("frozen") << QSize(1024, 768) << true << false;
    QTest::newRow("double size") << QSize(640, 480) << false << true;
}

void TestCameraReturn::comesBackAtTheSizeItHad()
{
    QFETCH(QSize, size);
    QFETCH(bool, frozen);
    QFETCH(bool, doubled);
    // The listing follows this order, so the document camera is index 1.
    Followed stage("webcam,doccam");
    CCameraDS &camera = stage.camera;
    QVERIFY(camera.openCamera(1, 640, 480));
    QVERIFY(camera.setResolution(size.width(), size.height()));
    // Created after the size change, so that only the later loss of the device can be counted as a
    // stop.
    QSignalSpy stopped(&camera, &CCameraDS::cameraStopped);
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    // Waits for a real picture first, so the cable is pulled from a running stream.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, Patience);
    camera.session().paused = frozen;
    camera.session().doubleSize = doubled;

    // Each call gives the whole set of unplugged cameras, so the later pull({}) plugs everything
    // back in.
    stage.cables.pull({"doccam"});
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, Patience);
    QVERIFY(stage.back.awaiting());
    stage.cables.pull({});
    QTRY_COMPARE_WITH_TIMEOUT(stage.returned.count(), 1, Patience);
    QVERIFY(camera.isRunning());
    QVERIFY(!camera.deviceLost());
    QCOMPARE(QSize(camera.width(), camera.height()), size);
    // Checked by node, since the index alone would not tell which camera was opened.
    QCOMPARE(camera.devices().at(camera.currentIndex).node, QStringLiteral("doccam"));
    QCOMPARE(bool(camera.session().paused), frozen);
    QCOMPARE(bool(camera.session().doubleSize), doubled);
    // Drops the frames from before the loss, so what is counted from here on comes from the
    // returned camera.
    frames.clear();
    // A frozen camera must stay silent after its return; lifting the freeze then shows that the
    // stream behind it was running all along.
    if (frozen) {
        QTest::qWait(200);
        QCOMPARE(frames.count(), 0);
        camera.session().paused = false;
    }
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, Patience);
    QCOMPARE(camera.session().newestFrame().image.size(), size);
    QVERIFY(!stage.back.awaiting());
}

void TestCameraReturn::anotherCameraArrivingLeavesItAway()
{
    // Here the document camera comes first, so it is index 0.
    Followed stage("doccam,webcam");
    CCameraDS &camera = stage.camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    stage.cables.pull({"doccam", "webcam"});
    QTRY_VERIFY_WITH_TIMEOUT(camera.deviceLost(), Patience);
    // Losing the camera can itself start a search; it has to be over before the webcam is plugged
    // in.
    QTRY_VERIFY_WITH_TIMEOUT(stage.back.awaiting() && !stage.back.searching(), Patience);
    stage.cables.pull({"doccam"}); // the webcam arrives: a search, which finds nothing
    QTRY_VERIFY_WITH_TIMEOUT(!stage.back.searching(), Patience);
    QVERIFY(stage.back.awaiting());
    QVERIFY(camera.deviceLost());
    QCOMPARE(stage.returned.count(), 0);
    // The fruitless search must not end the waiting: once its own camera is back, the return still
    // happens, and exactly once.
    stage.cables.pull({});
    QTRY_COMPARE_WITH_TIMEOUT(stage.returned.count(), 1, Patience);
    QCOMPARE(camera.devices().at(camera.currentIndex).node, QStringLiteral("doccam"));
}

void TestCameraReturn::forgottenCameraStaysAway()
{
    Followed stage("doccam");
    QVERIFY(stage.camera.openCamera(0, 640, 480));
    stage.cables.pull({"doccam"});
    QTRY_VERIFY_WITH_TIMEOUT(stage.back.awaiting() && !stage.back.searching(), Patience);
    stage.back.forget(); // the owner closed it for good
    stage.cables.pull({});
    // There is no signal to wait for when nothing should happen, so the test allows a fixed time
    // for a wrong return to show up.
    QTest::qWait(300);
    QCOMPARE(stage.returned.count(), 0);
    QVERIFY(stage.camera.deviceLost());
}

void TestCameraReturn::closeCallsTheHandoverOff()
{
    // A plain Stage, because this test takes the steps of a return by hand and no CameraReturn may
    // interfere.
    Stage stage("doccam");
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    stage.cables.pull({"doccam"});
    QTRY_VERIFY_WITH_TIMEOUT(camera.deviceLost(), Patience);
    stage.cables.pull({});
    // The order is beginHandover, bringBack, takeOver. The close below falls between the last two,
    // where the device already streams but the camera has not taken it over.
    CCameraDS::Handover handover = camera.beginHandover();
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QVERIFY(camera.bringBack(handover));
    // Frames flow from the start, before the GUI thread takes the device over.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, Patience);
    camera.closeCamera();
    // Counted after the close, so any later rise would mean the device was left streaming.
    const int seen = frames.count();
    // The refusal is how the caller learns that the close came first; the camera must stay
    // stopped.
    QVERIFY(!camera.takeOver(handover));
    QTest::qWait(200);
    QCOMPARE(frames.count(), seen);
    QVERIFY(!camera.isRunning());
}

QTEST_MAIN(TestCameraReturn)
#include "tst_camerareturn.moc"
