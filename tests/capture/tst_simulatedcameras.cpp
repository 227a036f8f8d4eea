/*
 * Runs the camera layer from device listing to painted scene against simulated cameras named in an
 * environment variable. Each test first builds a SimulatedOnly, whose list decides what the
 * registry and CCameraDS find, then works with cameras by their index in that list. Frames arrive
 * in the camera's session, where tests count frame_in signals and read the newest picture. The
 * state behind a device name is shared and reachable from outside the camera object, so a test can
 * run the zoom motor or pull the plug while a stream is running.
 */
#include "capture/ccamerads.h"
#include "capture/cameraselection.h"
#include "platform/video/deviceregistry.h"
#include "capture/opencvvideoitem.h"
#include "annotation/paintwidget.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedcamerastate.h"
#include "platform/video/simulatedpage.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <linux/videodev2.h>

using video::Property;
using video::SimulatedCameraState;

namespace {
// Only the simulated cameras, whatever the machine has plugged in.
struct SimulatedOnly
{
    explicit SimulatedOnly(const char *list)
    {
        qputenv("TOLVANE_SIMULATED_DEVICES", list);
        video::DeviceRegistry::instance().setBackends({&backend});
        // The states are looked up by name, not owned by this object, so a brightness or an
        // unplugged flag from one test would otherwise reach the next.
        SimulatedCameraState::of("doccam").reset();
        SimulatedCameraState::of("webcam").reset();
    }
    ~SimulatedOnly()
    {
        // The registry was handed the address of a member, so it must let go of it before that
        // member is destroyed.
        video::DeviceRegistry::instance().setBackends({});
        qunsetenv("TOLVANE_SIMULATED_DEVICES");
    }
    video::SimulatedBackend backend;
};

bool near(const QColor &a, const QColor &b)
{
    // A channel may be off by up to 39: (220, 30, 10) still passes as red, while a difference of
    // 40 fails.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// The centre of each mark in an upright picture at zoom 100.
QPoint markCentre(const QSize &size, int corner)
{
    const int s = video::SimulatedPage::markSize(size.width(), size.height());
    const int m = video::SimulatedPage::markMargin(size.width(), size.height());
    // Corner 0 is top left, 1 top right, 2 bottom left. With a margin of 20 and a mark of 40 at
    // width 640, corner 1 would give x = 640 - 20 - 20 = 600.
    const int x = corner == 1 ? size.width() - m - s / 2 : m + s / 2;
    const int y = corner == 2 ? size.height() - m - s / 2 : m + s / 2;
    return QPoint(x, y);
}

// The simulated page at a zoom, upright, as the session stores it.
QImage pageAt(int w, int h, long zoom)
{
    video::SimulatedPage page;
    page.render(w, h, zoom);
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar *row = page.data() + long(h - 1 - y) * video::bgrStride(w);
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}
} // namespace

// There is no shared init slot, so a test must declare its SimulatedOnly before its cameras:
// locals die in reverse order, and the cameras then go while the backend is still registered.
class TestSimulatedCameras : public QObject
{
    Q_OBJECT

private slots:
    void enumeration();
    void unknownNamesAreSkipped();
    void capabilities();
    void selectionChoosesTheDocumentCamera();
    void marksThroughTheWorker();
    void counterChangesEveryFrame();
    void frameRate();
    void zoomMotorMovesPictureAndProperty();
    void propertiesSurviveReopen();
    void unplugEndsTheStream();
};

void TestSimulatedCameras::enumeration()
{
    // The blank before webcam is deliberate input: all three names must still be recognised.
    SimulatedOnly sim("doccam, webcam,doccam-xu");
    const QVector<video::DeviceInfo> devices = video::DeviceRegistry::instance().devices();
    QCOMPARE(devices.size(), 3);
    QCOMPARE(CCameraDS::cameraCount(), 3);
    char name[128];
    QVERIFY(CCameraDS::ownCameraName(0, name, sizeof name));
    QVERIFY(!CCameraDS::ownCameraName(1, name, sizeof name));
    QVERIFY(CCameraDS::ownCameraName(2, name, sizeof name));
    QVERIFY(devices[0].devicePath.startsWith("usb#vid_eb1a&pid_2581#"));
    QVERIFY(devices[1].devicePath.startsWith("usb#vid_"));
    QVERIFY(devices[0].friendlyName != devices[1].friendlyName);
    QVERIFY(devices[0].friendlyName != devices[2].friendlyName);
}

void TestSimulatedCameras::unknownNamesAreSkipped()
{
    // Neither the unknown name nor the empty entry takes up an index, so one camera is left.
    SimulatedOnly sim("nothing,,webcam");
    QCOMPARE(CCameraDS::cameraCount(), 1);
}

void TestSimulatedCameras::capabilities()
{
    SimulatedOnly sim("doccam");
    CCameraDS cam;
    QVERIFY(cam.openCamera(0, 640, 480));
    QVector<QSize> table;
    int count = 0;
    cam.listResolutions(table, count);
    QCOMPARE(count, 6);
    QCOMPARE(table, (QVector<QSize>{{2592, 1944}, {2048, 1536}, {1600, 1200}, {1280, 960}, {1024, 768}, {640, 480}}));
    QCOMPARE(QSize(cam.widestWidth, cam.widestHeight), QSize(2592, 1944));
    // 24 capabilities: the even ones of each half name the six sizes.
    for (int k = 0; k < 12; ++k) {
        // The second half repeats the first: k = 7 asks for capability 14 and expects table[1],
        // 2048 x 1536.
        int w = 0, h = 0;
        cam.resolutionAt(2 * k, w, h);
        QCOMPARE(QSize(w, h), table[k % 6]);
    }
    int w = 0, h = 0;
    cam.resolutionAt(24, w, h);
    QCOMPARE(QSize(w, h), QSize(0, 0));
    // The driver takes the nearest offered size.
    QVERIFY(cam.setResolution(1300, 1000));
    // 1300 x 1000 is 20 and 40 away from 1280 x 960, but 300 and 200 away from 1600 x 1200. The
    // size has to be read back, since it can differ from the one asked for.
    QCOMPARE(QSize(cam.width(), cam.height()), QSize(1280, 960));
}

void TestSimulatedCameras::selectionChoosesTheDocumentCamera()
{
    SimulatedOnly sim("webcam,doccam");
    CCameraDS::setHidRouteProbe([] { return true; });
    CCameraDS cam;
    const CameraChoice choice = chooseCamera(cam);
    // The probe is static, so it is taken back before the checks: a failing QCOMPARE returns at
    // once and would leave it set for later tests.
    CCameraDS::setHidRouteProbe(nullptr);
    // The index is the camera's place among all devices, where webcam is 0. The camera list itself
    // has a single entry.
    QCOMPARE(choice.index, 1);
    QCOMPARE(choice.kind, 2);
    QCOMPARE(QSize(choice.width, choice.height), QSize(2592, 1944));
    QCOMPARE(cam.cameraList.size(), 1);
    QVERIFY(cam.cameraList[0].startsWith("Fbs"));
}

// The whole way a picture travels, on the real worker thread, at the largest size: the
// marks arrive where they belong, in their colours, upright and not mirrored.
void TestSimulatedCameras::marksThroughTheWorker()
{
    SimulatedOnly sim("doccam");
    PaintWidget scene(nullptr, PaintWidget::Viewer);
    auto *item = new OpenCVVideoItem;
    item->scene = &scene;
    QVERIFY(item->startCamera(0, 2592, 1944));
    scene.addItem(item);
    scene.setBackgroundItem(item);
    QTRY_VERIFY_WITH_TIMEOUT(item->paintSlot != 0, 5000);

    const QImage frame = item->camera.session().newestFrame().image;
    QCOMPARE(frame.size(), QSize(2592, 1944));
    QVERIFY(near(frame.pixelColor(markCentre(frame.size(), 0)), Qt::red));
    QVERIFY(near(frame.pixelColor(markCentre(frame.size(), 1)), Qt::green));
    QVERIFY(near(frame.pixelColor(markCentre(frame.size(), 2)), Qt::blue));
    // This point lies clear of the marks, 20 pixels from the right edge at half height, so it must
    // be bare page.
    QVERIFY(near(frame.pixelColor(frame.width() - 20, frame.height() / 2), Qt::white));

    // And as the scene shows it, scaled down as the viewer fits it.
    QImage shown(648, 486, QImage::Format_RGB32);
    // 648 x 486 is exactly a quarter of 2592 x 1944 each way, so the marks keep their proportions.
    // On the black ground, a part left unpainted cannot pass for page.
    shown.fill(Qt::black);
    QPainter p(&shown);
    scene.render(&p);
    p.end();
    QVERIFY(near(shown.pixelColor(markCentre(shown.size(), 0)), Qt::red));
    QVERIFY(near(shown.pixelColor(markCentre(shown.size(), 1)), Qt::green));
    QVERIFY(near(shown.pixelColor(markCentre(shown.size(), 2)), Qt::blue));
    // The item keeps a pointer to the local scene, so it is deleted while the scene still exists.
    delete item;
}

void TestSimulatedCameras::counterChangesEveryFrame()
{
    SimulatedOnly sim("webcam");
    CCameraDS cam;
    QSignalSpy frames(&cam.session(), &DSCameraSession::frame_in);
    QVERIFY(cam.openCamera(0, 640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 1, 3000);
    const QImage first = cam.session().newestFrame().image;
    const int seen = frames.count();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > seen, 3000);
    const QImage second = cam.session().newestFrame().image;
    QVERIFY(first != second);
    // Only the counter, at the bottom, differs.
    const int top = first.height() * 3 / 4;
    QCOMPARE(first.copy(0, 0, first.width(), top), second.copy(0, 0, second.width(), top));
}

void TestSimulatedCameras::frameRate()
{
    SimulatedOnly sim("doccam");
    CCameraDS cam;
    QSignalSpy frames(&cam.session(), &DSCameraSession::frame_in);
    QVERIFY(cam.openCamera(0, 640, 480)); // 30 frames a second at this size
    QTest::qWait(1000);
    // qWait keeps the event loop running, so frames were counted as they came. Closing ends the
    // stream before the count is judged.
    cam.closeCamera();
    // Never faster than the camera's rate; slower only on a loaded machine.
    QVERIFY2(frames.count() >= 10 && frames.count() <= 32, qPrintable(QString::number(frames.count())));
}

void TestSimulatedCameras::zoomMotorMovesPictureAndProperty()
{
    SimulatedOnly sim("doccam");
    CCameraDS cam;
    QSignalSpy frames(&cam.session(), &DSCameraSession::frame_in);
    QVERIFY(cam.openCamera(0, 640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 1, 3000);
    const QImage before = cam.session().newestFrame().image;

    SimulatedCameraState &state = SimulatedCameraState::of("doccam-xu"); // the same camera
    state.startZoomMotor(+1);
    QTest::qWait(300);
    state.stopZoomMotor();
    // Zoom is read only after the motor has stopped, so the value stays fixed for the comparison
    // below. The accepted range is wide because the motor runs on real time.
    long min, max, def, zoom;
    QVERIFY(cam.getZoom(min, max, def, zoom));
    QVERIFY2(zoom > 130 && zoom < 200, qPrintable(QString::number(zoom)));
    // At 30 frames a second a frame takes about 33 ms, so 50 ms lets one drawn during the movement
    // pass before the count is taken.
    QTest::qWait(50); // a frame after the stop
    const int seen = frames.count();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > seen, 3000);
    // The picture is the page at the zoom the property reports.
    const QImage after = cam.session().newestFrame().image;
    QCOMPARE(pageAt(640, 480, zoom).copy(0, 0, 640, 300), after.copy(0, 0, 640, 300));
    QVERIFY(before.copy(0, 0, 640, 300) != after.copy(0, 0, 640, 300));

    // Writing the property moves the zoom too, clamped to the range.
    QVERIFY(cam.setZoom(10000));
    // A value beyond the range is accepted, not refused, and reads back as the maximum.
    QVERIFY(cam.getZoom(min, max, def, zoom));
    QCOMPARE(zoom, max);
}

void TestSimulatedCameras::propertiesSurviveReopen()
{
    SimulatedOnly sim("webcam");
    CCameraDS cam;
    QVERIFY(cam.openCamera(0, 640, 480));
    QVERIFY(cam.setBrightness(77));
    // Changing the size is what reopens the device here. The brightness must come back as 77, with
    // the default still reported as 128.
    QVERIFY(cam.setResolution(1280, 720));
    long min, max, def, value;
    QVERIFY(cam.getBrightness(min, max, def, value));
    QCOMPARE(value, 77L);
    QCOMPARE(def, 128L);
}

void TestSimulatedCameras::unplugEndsTheStream()
{
    SimulatedOnly sim("doccam");
    CCameraDS cam;
    QSignalSpy frames(&cam.session(), &DSCameraSession::frame_in);
    QSignalSpy stopped(&cam, &CCameraDS::cameraStopped);
    QVERIFY(cam.openCamera(0, 640, 480));
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 1, 3000);
    // Unplugging waits for a first frame, so that a running stream is cut and there is a last
    // picture to keep.
    SimulatedCameraState::of("doccam").setUnplugged(true);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 3000);
    QVERIFY(cam.deviceLost());
    const int seen = frames.count();
    // 150 ms is more than four frame times at 30 a second, enough for a stream still running to
    // show itself.
    QTest::qWait(150);
    QCOMPARE(frames.count(), seen);
    QVERIFY(!cam.session().newestFrame().image.isNull()); // the last picture stays
    QVERIFY(!cam.setResolution(640, 480));                // cannot be opened while gone
    cam.closeCamera();
    SimulatedCameraState::of("doccam").setUnplugged(false);
    // Once plugged in again, the closed camera opens through setResolution alone, with no new
    // openCamera call.
    QVERIFY(cam.setResolution(640, 480));
}

// The scene and its painting need the application object this macro creates. The moc include below
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSimulatedCameras)
#include "tst_simulatedcameras.moc"
