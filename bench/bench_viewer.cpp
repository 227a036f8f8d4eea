// The viewer's GUI-thread cost of one live frame with and without annotations, and of one
// pointer move while a long freehand stroke is being drawn. Everything runs through the
// viewer's own view, scene and video item on the offscreen platform: the frame is handed
// over (getImage) and the whole 1920 x 1040 viewport repainted at the best-fit scale of
// the simulated 2592 x 1944 page, as every frame does on screen.
//
// Figures: each pair in one run, as a ratio of CPU times.
//  - frame with 50 freehand strokes of 1,000 segments, 20 arrows and 20 rectangles
//    against the same frame with none (goal: at most 1.25);
//  - one move of a stroke at 5,000 segments against one at 100, repaint included
//    (goal: at most 2).

#include "fakevideo.h"
#include "liveview.h"
#include "capture/framememory.h"
#include "sceneevents.h"
#include "platform/video/simulatedpage.h"
#include "annotation/inklayer.h"

#include "cputime.h"
#include "repeatedrun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtMath>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
const QSize Frame(2592, 1944);
const QSize Viewport(1920, 1040);

QByteArray pageFrame()
{
    video::SimulatedPage page;
    page.render(Frame.width(), Frame.height(), 100);
    return QByteArray(reinterpret_cast<const char *>(page.data()),
                      int(video::bgrFrameBytes(Frame.width(), Frame.height())));
}

// The viewer's live picture under its annotation scene, shown in its view.
struct LiveView
{
    LiveView()
        : backend({camera()})
    {
        const LiveViewParts parts = makeLiveView(Frame, Viewport);
        item = parts.item;
        scene = parts.scene;
        view = parts.view;
        frame = pageFrame();
        nextFrame();
        view->fitBest(Viewport);
        QApplication::processEvents();
    }
    ~LiveView()
    {
        delete item;
        delete view;
        delete scene;
    }
    static FakeVideo::FakeCamera camera()
    {
        FakeVideo::FakeCamera c;
        c.caps = FakeVideo::capsOf({Frame});
        return c;
    }
    // The capture worker's part, outside the measured time: the session converts a
    // frame; its signal is held back so the hand-over is timed on its own.
    void convert()
    {
        item->camera.session().blockSignals(true);
        backend.last->deliver(frame);
        item->camera.session().blockSignals(false);
    }
    // The GUI thread's part of one frame: hand-over and repaint of the viewport.
    void show()
    {
        item->getImage();
        view->viewport()->repaint();
    }
    void nextFrame()
    {
        convert();
        show();
    }

    void drawWith(int preset, Shape::Code code, const QVector<QPointF> &points)
    {
        scene->selectPreset(preset);
        *scene->currentCode = code;
        scene->drawEnabled = true;
        SceneEvents::stroke(scene, points);
    }

    FakeVideo::Backend backend;
    OpenCVVideoItem *item;
    PaintWidget *scene;
    PGraphicsView *view;
    QByteArray frame;
};

// A line of handwriting across the page: 1,000 short segments, wavy.
QVector<QPointF> handwriting(int line, int segments)
{
    QVector<QPointF> points;
    const double y = 120 + line * 34;
    for (int i = 0; i <= segments; ++i) {
        const double x = 200 + i * 2.1;
        points << QPointF(x, y + 12 * qSin(i * 0.35) + 6 * qSin(i * 0.09));
    }
    return points;
}

void annotate(LiveView &live)
{
    for (int line = 0; line < 50; ++line)
        live.drawWith(2, Shape::PenCurve, handwriting(line, 1000));
    for (int i = 0; i < 20; ++i) {
        const QPointF at(300 + (i % 5) * 420, 200 + (i / 5) * 420);
        live.drawWith(1, Shape::PenArrow, {at, at + QPointF(150, 90), at + QPointF(300, 180)});
        live.drawWith(0, Shape::PenRect, {at + QPointF(0, 200), at + QPointF(250, 360)});
    }
}

// Only the GUI thread's part of each frame is measured.
void measureFrames(benchmark::State &state, LiveView &live)
{
    live.nextFrame();
    for (auto _ : state) {
        state.PauseTiming();
        live.convert();
        state.ResumeTiming();
        live.show();
    }
}

void BM_Frame(benchmark::State &state, bool annotated)
{
    LiveView live;
    if (annotated)
        annotate(live);
    measureFrames(state, live);
}
void BM_Frame_Annotated(benchmark::State &state) { BM_Frame(state, true); }

// The same annotations painted anew on every frame, as before finished items kept their
// pixels: the figure the caches are measured against.
void BM_Frame_AnnotatedUncached(benchmark::State &state)
{
    LiveView live;
    annotate(live);
    for (QGraphicsItem *item : live.scene->items())
        item->setCacheMode(QGraphicsItem::NoCache);
    measureFrames(state, live);
}
BENCHMARK(BM_Frame_AnnotatedUncached)->Unit(benchmark::kMillisecond);
void BM_Frame_Bare(benchmark::State &state) { BM_Frame(state, false); }
// Where the annotated frame's cost goes. Ninety tiny kept items: the cost per item apart
// from its pixels.
void BM_Frame_TinyItems(benchmark::State &state)
{
    LiveView live;
    for (int i = 0; i < 90; ++i)
        live.drawWith(2, Shape::PenCurve, {QPointF(100 + i * 20, 500), QPointF(105 + i * 20, 505)});
    measureFrames(state, live);
}
// The ink's own share of the annotated frame: every row of the same annotations blended
// over one row that stays in the cache, as the frame's pass does after writing each row.
void BM_Frame_InkAlone(benchmark::State &state)
{
    LiveView live;
    annotate(live);
    InkLayer ink;
    ink.update(live.scene->annotationItems(), live.view->viewportTransform(), Viewport,
               live.view->renderHints(), live.view->viewport());
    std::vector<quint32> row(size_t(Viewport.width()), 0xff808080u);
    for (auto _ : state) {
        for (int y = 0; y < Viewport.height(); ++y)
            ink.blendRow(y, row.data(), 0, Viewport.width());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame_InkAlone)->Unit(benchmark::kMillisecond);

// The GUI thread's mean cost of `frames` frames, each converted first, untimed.
double meanFrameMs(LiveView &live, int frames)
{
    double total = 0;
    for (int i = 0; i < frames; ++i) {
        live.convert();
        const double t0 = threadMs();
        live.show();
        total += threadMs() - t0;
    }
    return total / frames;
}

// The annotated frame against the bare one on one and the same view: its bare frames
// first, then the same frames under the page of annotations. Two views differ in where
// their frames and window pixels lie in memory, which alone moves a frame's cost by up
// to a fifth from one view to the next; on one view only the annotations differ.
void BM_Frame_AnnotatedOnSameView(benchmark::State &state)
{
    for (auto _ : state) {
        LiveView live;
        live.nextFrame();
        const double bare = meanFrameMs(live, 40);
        annotate(live);
        live.nextFrame(); // the annotations' layer is composed here, outside the figures
        const double annotated = meanFrameMs(live, 40);
        state.counters["bare_ms"] = bare;
        state.counters["annotated_ms"] = annotated;
    }
}
BENCHMARK(BM_Frame_AnnotatedOnSameView)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_TinyItems)->Unit(benchmark::kMillisecond);
// The page's annotations by kind: 0 the fifty strokes, 1 the twenty arrows, 2 the twenty
// rectangles (pen 1, at 0.6).
void BM_Frame_Part(benchmark::State &state)
{
    LiveView live;
    const int part = int(state.range(0));
    if (part == 0)
        for (int line = 0; line < 50; ++line)
            live.drawWith(2, Shape::PenCurve, handwriting(line, 1000));
    for (int i = 0; i < 20 && part > 0; ++i) {
        const QPointF at(300 + (i % 5) * 420, 200 + (i / 5) * 420);
        if (part == 1)
            live.drawWith(1, Shape::PenArrow, {at, at + QPointF(150, 90), at + QPointF(300, 180)});
        else
            live.drawWith(0, Shape::PenRect, {at + QPointF(0, 200), at + QPointF(250, 360)});
    }
    measureFrames(state, live);
}
BENCHMARK(BM_Frame_Part)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One move of a stroke being drawn at `segments`, with the repaint of the viewport it
// causes. Every 50 moves the stroke is started over, outside the measured time, so the
// length stays near `segments`.
void BM_StrokeMove(benchmark::State &state)
{
    const int segments = int(state.range(0));
    LiveView live;
    live.scene->selectPreset(2);
    live.scene->drawEnabled = true;
    const QVector<QPointF> path = handwriting(20, segments + 60);
    int at = 0;
    auto begin = [&] {
        if (live.scene->currentItem)
            SceneEvents::release(live.scene, path[at]);
        live.scene->clearAnnotations();
        SceneEvents::press(live.scene, path[0]);
        for (at = 1; at <= segments; ++at)
            SceneEvents::move(live.scene, path[at]);
        live.view->viewport()->repaint();
    };
    begin();
    for (auto _ : state) {
        if (at > segments + 50) {
            state.PauseTiming();
            begin();
            state.ResumeTiming();
        }
        SceneEvents::move(live.scene, path[at++]);
        live.view->viewport()->repaint();
    }
}

// Prints each figure against its baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median" : false)
                continue;
            const std::string name = r.benchmark_name().substr(0, r.benchmark_name().find("_median"));
            m_times[name] = r.GetAdjustedCPUTime();
            // Figures a benchmark measured itself, as name:counter.
            for (const auto &counter : r.counters)
                m_times[name.substr(0, name.find("/iterations")) + ":" + counter.first] = counter.second;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const struct { const char *what, *measured, *baseline; double goal; } pairs[] = {
            {"frame with annotations vs without", "BM_Frame_Annotated", "BM_Frame_Bare", 1.25},
            {"  the same, on one view", "BM_Frame_AnnotatedOnSameView:annotated_ms",
             "BM_Frame_AnnotatedOnSameView:bare_ms", 1.25},
            {"  the same, painted anew each frame", "BM_Frame_AnnotatedUncached", "BM_Frame_Bare", 1.25},
            {"stroke move at 5000 vs 100 segments", "BM_StrokeMove/5000", "BM_StrokeMove/100", 2.0},
        };
        std::printf("\n%-38s %10s %10s %7s %7s\n", "figure", "measured", "baseline", "ratio", "goal");
        for (const auto &p : pairs) {
            if (!m_times.count(p.measured) || !m_times.count(p.baseline))
                continue;
            const double m = m_times[p.measured], b = m_times[p.baseline];
            std::printf("%-38s %8.3fms %8.3fms %7.2f %5s%.2f %s\n", p.what, m, b, m / b, "<=",
                        p.goal, m / b <= p.goal ? "ok" : "MISSED");
        }
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

BENCHMARK(BM_Frame_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Annotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeMove)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Frames live in memory of their own, as in the viewer (its main does the same).
    FrameMemory::mapLargeBlocks();
    QApplication app(argc, argv);
    RatioReporter reporter;
    runRepeated(argc, argv, reporter);
    return 0;
}
