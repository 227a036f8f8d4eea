// How long the viewer's GUI thread is held while it opens, swaps and closes the secondary
// camera, with the simulated document camera (2592 x 1944 at 15 frames a second: a frame
// period of 67 ms) as the main camera and the simulated webcam as the secondary one. The
// main picture is handed over on the GUI thread, so a stall of the GUI thread is a stall
// of the main picture.
//
// Each operation is timed as the GUI thread runs it (manual time per iteration); after
// each, both cameras stream for a while and the event loop turns (the secondary camera's
// open finishes there, on its own thread, and shows its first picture). Counters:
//  - worst_ms: the longest single operation of the run (the stall it causes);
//  - loop_gap_ms: the longest gap between two turns of the event loop after the
//    operations, the end of the secondary camera's open included. BM_Streaming gives
//    the same figure with both cameras streaming and nothing else: what frames cost.
// Goal: both below one frame period of the main camera while the secondary camera opens
// and while either closes.

#include "capture/opencvvideoitem.h"
#include "device/hidroute.h"
#include "viewer/aidcamwidget.h"
#include "viewer/wtolvane.h"

#include "repeatedrun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
const QString WebcamEntry = QStringLiteral("Simulated Webcam_01");
const int StreamMs = 250;

// Turns the event loop for `ms` with both cameras streaming; the longest gap between two
// turns.
double streamFor(int ms)
{
    QElapsedTimer clock, turn;
    clock.start();
    turn.start();
    qint64 longest = 0;
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, turn.nsecsElapsed());
        turn.restart();
    }
    return longest / 1e6;
}

// Runs `operation` once per iteration, timed, with `between` untimed after it.
void measure(benchmark::State &state, const std::function<void()> &operation,
             const std::function<void()> &between = {})
{
    double worst = 0, gap = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        operation();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1e3);
        if (between)
            between();
        gap = std::max(gap, streamFor(StreamMs));
    }
    state.counters["worst_ms"] = worst;
    state.counters["loop_gap_ms"] = gap;
}

std::unique_ptr<WTolvane> viewer()
{
    auto w = std::make_unique<WTolvane>([](QWidget *, const QString &, const QString &) {});
    w->show();
    streamFor(StreamMs);
    return w;
}

void BM_Streaming(benchmark::State &state)
{
    auto w = viewer();
    w->aidCamTrigged();
    streamFor(StreamMs);
    measure(state, [] {});
}
BENCHMARK(BM_Streaming)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_OpenSecondary(benchmark::State &state)
{
    auto w = viewer();
    std::unique_ptr<AidCamWidget> window;
    measure(state,
            [&] {
                window.reset(new AidCamWidget(WebcamEntry, 0, [](QWidget *, const QString &, const QString &) {}));
                window->show();
            },
            [&] {
                streamFor(StreamMs);
                window.reset();
            });
}
BENCHMARK(BM_OpenSecondary)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_CloseSecondary(benchmark::State &state)
{
    auto w = viewer();
    std::unique_ptr<AidCamWidget> window;
    auto open = [&] {
        window.reset(new AidCamWidget(WebcamEntry, 0, [](QWidget *, const QString &, const QString &) {}));
        window->show();
        streamFor(StreamMs);
    };
    open();
    measure(state, [&] { window.reset(); }, open);
}
BENCHMARK(BM_CloseSecondary)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// "Secondary Camera" pressed again: the window and its camera replaced.
void BM_ReplaceSecondary(benchmark::State &state)
{
    auto w = viewer();
    w->aidCamTrigged();
    streamFor(StreamMs);
    measure(state, [&] { w->aidCamTrigged(); });
}
BENCHMARK(BM_ReplaceSecondary)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The exchange button: both cameras closed and opened on each other's device.
void BM_SwapCameras(benchmark::State &state)
{
    auto w = viewer();
    w->aidCamTrigged();
    streamFor(StreamMs);
    measure(state, [&] { w->secondaryWindow()->camExchange(); });
}
BENCHMARK(BM_SwapCameras)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_CloseMain(benchmark::State &state)
{
    auto w = viewer();
    w->aidCamTrigged();
    measure(state, [&] { w->liveItem()->camera.closeCamera(); }, [&] { w->setCamera(0); });
}
BENCHMARK(BM_CloseMain)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("TOLVANE_SIMULATED_DEVICES", "doccam,webcam");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings; // the secondary camera writes its choice
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    HidRoute::install(); // lists the simulated document camera, as the viewer does
    benchmark::ConsoleReporter reporter;
    runRepeated(argc, argv, reporter);
    HidRoute::uninstall();
    return 0;
}
