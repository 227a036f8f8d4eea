// Cost of one freehand move on a long stroke: the move itself with the bounding
// rectangle the scene asks for, and the move plus the repaint of a view showing it.
// The stock path item (same path operations, Qt's own bounding rectangle) is the
// baseline.

#include "annotation/fluospathline.h"
#include "annotation/pathline.h"
#include "sceneevents.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtMath>

#include <memory>

namespace {

const int MovesPerBatch = 50;
const QPen StrokePen(QBrush(QColor(0, 255, 127)), 5);

// A spiral inside a 2000 x 2000 scene, so the bounding rectangle keeps growing.
QPointF spiral(int i)
{
    const qreal angle = i * 0.05, radius = 50 + i * 0.12;
    return QPointF(1000 + radius * qCos(angle), 1000 + radius * qSin(angle));
}

// The stock item doing what the annotation items did before: copy the path, append,
// set it again; Qt strokes the whole path for the bounding rectangle.
struct StockPath : QGraphicsPathItem
{
    explicit StockPath(const QPen &pen) { setPen(pen); }
    void startDraw(const QPointF &p) { setPath(QPainterPath(p)); }
    void drawTo(const QPointF &p)
    {
        QPainterPath path = this->path();
        path.lineTo(p);
        setPath(path);
    }
};

// One item kind behind one interface for the benchmark loops.
struct Stroke
{
    virtual ~Stroke() = default;
    virtual QGraphicsItem *item() = 0;
    virtual void start(const QPointF &p) = 0;
    virtual void to(const QPointF &p) = 0;
};

template <class Item>
struct ShapeStroke : Stroke
{
    Item *shape = new Item(StrokePen);
    QGraphicsItem *item() override { return shape; }
    void start(const QPointF &p) override { shape->startDraw(SceneEvents::At(p)); }
    void to(const QPointF &p) override { shape->drawTo(SceneEvents::At(p)); }
};

struct StockStroke : Stroke
{
    StockPath *path = new StockPath(StrokePen);
    QGraphicsItem *item() override { return path; }
    void start(const QPointF &p) override { path->startDraw(p); }
    void to(const QPointF &p) override { path->drawTo(p); }
};

enum Kind { Stock, Curve, Fluorescent };

std::unique_ptr<Stroke> makeStroke(int kind)
{
    switch (kind) {
    case Curve: return std::make_unique<ShapeStroke<PathLine>>();
    case Fluorescent: return std::make_unique<ShapeStroke<FluosPathLine>>();
    default: return std::make_unique<StockStroke>();
    }
}

// A stroke of `segments` segments in a fresh scene; the scene owns the item.
std::unique_ptr<Stroke> strokeOf(QGraphicsScene &scene, int kind, int segments)
{
    for (QGraphicsItem *old : scene.items()) {
        scene.removeItem(old);
        delete old;
    }
    auto stroke = makeStroke(kind);
    scene.addItem(stroke->item());
    stroke->start(spiral(0));
    for (int i = 1; i <= segments; ++i)
        stroke->to(spiral(i));
    return stroke;
}

// Names the item kind and reports the time of one move in microseconds.
void report(benchmark::State &state)
{
    static const char *names[] = {"stock QGraphicsPathItem", "PathLine", "FluosPathLine"};
    state.SetLabel(names[state.range(0)]);
    state.counters["us_per_move"] = benchmark::Counter(double(state.iterations()) * MovesPerBatch * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// (a) the move and the bounding rectangle the scene's index asks for after it.
void BM_MoveWithBounds(benchmark::State &state)
{
    const int kind = int(state.range(0)), segments = int(state.range(1));
    QGraphicsScene scene(0, 0, 2000, 2000);
    for (auto _ : state) {
        state.PauseTiming();
        auto stroke = strokeOf(scene, kind, segments);
        state.ResumeTiming();
        for (int k = 1; k <= MovesPerBatch; ++k) {
            stroke->to(spiral(segments + k));
            benchmark::DoNotOptimize(stroke->item()->boundingRect());
        }
    }
    report(state);
}

// (b) the move and the repaint of a view that shows the whole stroke.
void BM_MoveWithRepaint(benchmark::State &state)
{
    const int kind = int(state.range(0)), segments = int(state.range(1));
    QGraphicsScene scene(0, 0, 2000, 2000);
    QGraphicsView view(&scene);
    view.resize(1000, 1000);
    view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        auto stroke = strokeOf(scene, kind, segments);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int k = 1; k <= MovesPerBatch; ++k) {
            stroke->to(spiral(segments + k));
            // Dirty-region processing and the view's paint run from the event loop.
            QCoreApplication::processEvents();
        }
    }
    report(state);
}

void strokeSizes(benchmark::internal::Benchmark *b)
{
    for (int kind : {Stock, Curve, Fluorescent})
        for (int segments : {100, 1000, 5000})
            b->Args({kind, segments});
    b->ArgNames({"kind", "segments"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MoveWithBounds)->Apply(strokeSizes);
BENCHMARK(BM_MoveWithRepaint)->Apply(strokeSizes);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
