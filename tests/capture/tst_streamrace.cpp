// Streams the simulated document camera on its real worker thread while the GUI thread
// takes every frame and paints it, toggles freeze and double size and reads and writes
// properties, for a few seconds; then the replay camera the same way, whose frames are
// decoded in place into the session's slots. Built with ThreadSanitizer (TOLVANE_TSAN):
// the hand-over between the threads must show no race on either route.
//
// A plain main rather than QtTest: QtTest's watchdog thread synchronises inside Qt,
// where ThreadSanitizer cannot see it, and would report races that are not ours.

#include "platform/video/deviceregistry.h"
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
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return streamAndPaint("doccam") && streamReplayAndPaint() ? 0 : 1;
}
