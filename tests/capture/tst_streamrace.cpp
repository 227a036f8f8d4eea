// Streams the simulated document camera on its real worker thread while the GUI thread
// takes every frame and paints it, toggles freeze and double size and reads and writes
// properties, for a few seconds; then the replay camera the same way, whose frames are
// decoded in place into the session's slots; then the document camera pulled out and
// brought back, its device opened and started on a search thread while the GUI thread
// paints, once with the owner's own reopen cutting across the search. Built with
// ThreadSanitizer (TOLVANE_TSAN): the hand-overs between the threads must show no race.
//
// A plain main rather than QtTest: QtTest's watchdog thread synchronises inside Qt,
// where ThreadSanitizer cannot see it, and would report races that are not ours.

#include "platform/video/deviceregistry.h"
#include "capture/camerareturn.h"
#include "capture/devicecloser.h"
#include "capture/opencvvideoitem.h"
#include "annotation/paintwidget.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedcamerastate.h"
#include "replayclips.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

#define CHECK(condition)                                                                     \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "FAIL: %s (line %d)\n", #condition, __LINE__);              \
            return false;                                                                    \
        }                                                                                    \
    } while (0)

namespace {
void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool streamAndPaint(const QByteArray &devices)
{
    qputenv("TOLVANE_SIMULATED_DEVICES", devices);
    video::SimulatedBackend simulated;
    video::DeviceRegistry::instance().setBackends({&simulated});

    PaintWidget scene(nullptr, PaintWidget::Viewer);
    auto *item = new OpenCVVideoItem;
    item->scene = &scene;
    CHECK(item->startCamera(0, 1280, 960));
    scene.addItem(item);
    scene.setBackgroundItem(item);

    QImage canvas(640, 480, QImage::Format_RGB32);
    QElapsedTimer clock;
    clock.start();
    int paints = 0;
    long zoom = 100;
    while (clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QPainter p(&canvas);
        scene.render(&p);
        p.end();
        ++paints;
        const qint64 t = clock.elapsed();
        DSCameraSession &session = item->camera.session();
        session.doubleSize = (t / 700) % 2 == 1;
        session.paused = (t / 450) % 5 == 4;
        if (paints % 10 == 0) {
            long min, max, def, value;
            CHECK(item->camera.getZoom(min, max, def, value));
            zoom = zoom >= 200 ? 100 : zoom + 10;
            CHECK(item->camera.setZoom(zoom));
        }
        if (paints % 25 == 0)
            (void)session.image(); // a snapshot of the newest frame
    }
    // A reopen at another size while frames are in flight.
    CHECK(item->camera.setResolution(640, 480));
    wait(200);
    delete item;
    video::DeviceRegistry::instance().setBackends({});
    CHECK(paints > 20);
    std::printf("PASS: %s, %d paints\n", devices.constData(), paints);
    return true;
}

bool streamReplayAndPaint()
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mjpeg"));
    CHECK(ReplayClips::writeClip(clip, ReplayClips::pageFrames(QSize(1280, 960), 4)));
    return streamAndPaint(("replay:" + clip + "@30").toLocal8Bit());
}
// Paints the scene until `done`, at most 5 s; `done` held at the end.
template<typename Done>
bool paintUntil(PaintWidget &scene, Done done)
{
    QImage canvas(320, 240, QImage::Format_RGB32);
    QElapsedTimer clock;
    for (clock.start(); !done() && clock.elapsed() < 5000;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QPainter p(&canvas);
        scene.render(&p);
    }
    return done();
}

bool unplugAndReturn()
{
    qputenv("TOLVANE_SIMULATED_DEVICES", "doccam");
    video::SimulatedBackend simulated;
    video::DeviceRegistry::instance().setBackends({&simulated});
    video::SimulatedCameraState &cable = video::SimulatedCameraState::of(QStringLiteral("doccam"));
    PaintWidget scene(nullptr, PaintWidget::Viewer);
    auto *item = new OpenCVVideoItem;
    item->camera.closeAside = true;
    item->scene = &scene;
    CHECK(item->startCamera(0, 640, 480));
    scene.addItem(item);
    scene.setBackgroundItem(item);
    auto *back = new CameraReturn(item->camera);
    CCameraDS &camera = item->camera;
    for (int cycle = 0; cycle < 4; ++cycle) {
        cable.setUnplugged(true);
        CHECK(paintUntil(scene, [&] { return camera.deviceLost() && back->awaiting() && !back->searching(); }));
        cable.setUnplugged(false);
        back->deviceArrived();
        if (cycle == 3) {
            // The owner reopens it itself while the search runs: the search is called off.
            CHECK(camera.setResolution(640, 480));
        }
        CHECK(paintUntil(scene, [&] { return !back->searching() && camera.isRunning() && !camera.deviceLost(); }));
    }
    wait(200);
    delete back;
    delete item;
    DeviceCloser::waitForAll();
    video::DeviceRegistry::instance().setBackends({});
    std::printf("PASS: unplugged and brought back\n");
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return streamAndPaint("doccam") && streamReplayAndPaint() && unplugAndReturn() ? 0 : 1;
}
