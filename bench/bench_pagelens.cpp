// The picture browser on a folder of 12-megapixel JPEG pictures (1,000 unless
// TOLVANE_BENCH_PICTURES says otherwise), each figure beside its baseline of the same run:
//  - the first screen of thumbnails: from opening the window on the folder (listing it)
//    until every thumbnail on the first screen has arrived, beside decoding those same
//    pictures at full size, on the browser's two threads and on one; wall-clock time and
//    the CPU time of all threads;
//  - one scroll step by a row while thumbnails arrive: the GUI thread's time for the
//    step, its repaint and the thumbnails delivered meanwhile, as the worst step seen
//    (max_ms, against one frame at 60 Hz).
// Three kinds of picture, the first argument: 0 a page of text as the document camera
// shows it, 1 a busy photograph-like picture (more detail, so more entropy decoding,
// which a reduced decode cannot skip), both without EXIF as the suite's own snapshots
// are; 2 the photographs as a camera writes them, with an EXIF block holding a 160 × 120
// thumbnail. The second argument of the thumbnails is the desktop's thumbnail cache
// (its own folder under a temporary $XDG_CACHE_HOME): 0 empty (a folder never seen, and
// the thumbnails' writing into the cache counted), 1 filled by an earlier opening of
// the same folder.
//
// The pictures are made when the benchmark starts and removed at its end. The newest
// ones, which fill the first screen, are distinct; the older ones, which are only
// listed, are copies of one plainer 12-megapixel picture, so that the folder stays small
// on disk.

#include "pagelens/pagelenswindow.h"
#include "pagelens/picturemodel.h"
#include "snapshot/thumbnailcache.h"
#include "benchpictures.h"
#include "cputime.h"
#include "repeatedrun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>

#include <map>
#include <memory>

namespace {

const QSize Picture = BenchPictures::Picture;
const int Detailed = 32;         // more than a first screen holds

int folderSize()
{
    const int n = qEnvironmentVariableIntValue("TOLVANE_BENCH_PICTURES");
    return n > 0 ? n : 1000;
}

enum Kind { Pages, Photographs, CameraPhotographs };
const char *const KindNames[] = {"pages", "photographs", "camera photographs"};

QByteArray detailedJpeg(Kind kind, int seed)
{
    switch (kind) {
    case Pages:
        return BenchPictures::pageJpeg(seed);
    case Photographs:
        return BenchPictures::encode(BenchPictures::photo(seed));
    case CameraPhotographs:
        return BenchPictures::cameraJpeg(BenchPictures::photo(seed));
    }
    return QByteArray();
}

class Folder
{
public:
    explicit Folder(Kind kind)
    {
        QElapsedTimer clock;
        clock.start();
        const QByteArray plain = BenchPictures::plainJpeg();
        const QDateTime newest = QDateTime::currentDateTime();
        qint64 firstScreenBytes = 0;
        for (int i = 0; i < folderSize(); ++i) {
            QFile f(dir.filePath(QStringLiteral("shot%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly);
            const QByteArray bytes = i >= Detailed ? plain : detailedJpeg(kind, i);
            f.write(bytes);
            f.setFileTime(newest.addSecs(-i), QFileDevice::FileModificationTime); // 0 is newest
            firstScreenBytes += i < Detailed ? bytes.size() : 0;
        }
        std::fprintf(stderr, "%s: %d pictures of %dx%d made in %.1f s, the newest %d of %.2f MB on average\n",
                     KindNames[kind], folderSize(), Picture.width(), Picture.height(),
                     clock.elapsed() / 1000.0, Detailed, firstScreenBytes / 1e6 / Detailed);
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

Folder &folder(int kind)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto &made = folders[kind];
    if (!made)
        made = std::make_unique<Folder>(Kind(kind));
    return *made;
}

// The benchmark's own thumbnail cache ($XDG_CACHE_HOME is set to a temporary folder).
void emptyThumbnailCache()
{
    QDir(ThumbnailCache::defaultRoot()).removeRecursively();
}

// The rows the window shows without scrolling.
QList<int> visibleRows(const PagelensWindow &w)
{
    QList<int> rows;
    const QRect viewport = w.view()->viewport()->rect();
    for (int row = 0; row < w.pictures()->rowCount(); ++row) {
        if (w.view()->visualRect(w.pictures()->index(row)).intersects(viewport))
            rows << row;
    }
    return rows;
}

bool arrived(const PagelensWindow &w, const QList<int> &rows)
{
    for (int row : rows) {
        if (!w.pictures()->hasThumbnail(row) && !w.pictures()->isBroken(row))
            return false;
    }
    return true;
}

std::unique_ptr<PagelensWindow> openWindow(int kind)
{
    auto w = std::make_unique<PagelensWindow>(folder(kind).path());
    w->show();
    QCoreApplication::processEvents();
    return w;
}

QStringList firstScreenPaths(int kind)
{
    auto w = openWindow(kind);
    QStringList paths;
    for (int row : visibleRows(*w))
        paths << w->pictures()->entry(row).path;
    return paths;
}


struct FirstScreen
{
    int shown = 0;
    double wallMs = 0;    // until the last thumbnail of the first screen arrived
    double cpuMs = 0;     // all threads' until then
    double closedCpuMs = 0; // all threads' until the window was closed, its cache writes done
};

// Opens the window and idles until the first screen's thumbnails have arrived, as the
// browser's event loop does: the timed processEvents() would spin and take a core from
// the decoders. Then closes the window, which finishes the thumbnail cache's writes.
FirstScreen showFirstScreen(int kind)
{
    FirstScreen figures;
    QElapsedTimer wall;
    wall.start();
    const double cpu = processMs();
    {
        auto w = openWindow(kind);
        const QList<int> rows = visibleRows(*w);
        while (!arrived(*w, rows))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        figures.wallMs = wall.nsecsElapsed() / 1e6;
        figures.cpuMs = processMs() - cpu;
        figures.shown = rows.size();
    }
    figures.closedCpuMs = processMs() - cpu;
    return figures;
}

void BM_FirstScreenThumbnails(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const bool warm = state.range(1) == 1;
    emptyThumbnailCache();
    if (warm)
        showFirstScreen(kind); // the folder seen once before
    FirstScreen last;
    double cpu = 0, closedCpu = 0;
    for (auto _ : state) {
        if (!warm)
            emptyThumbnailCache();
        last = showFirstScreen(kind);
        state.SetIterationTime(last.wallMs / 1e3);
        cpu += last.cpuMs;
        closedCpu += last.closedCpuMs;
    }
    state.counters["thumbnails"] = last.shown;
    state.counters["all_cpu_ms"] = cpu / double(state.iterations());
    state.counters["closed_cpu_ms"] = closedCpu / double(state.iterations());
}

void BM_FirstScreenFullDecode(benchmark::State &state)
{
    const QStringList paths = firstScreenPaths(int(state.range(0)));
    QThreadPool pool;
    pool.setMaxThreadCount(int(state.range(1)));
    const double cpu = processMs();
    for (auto _ : state) {
        for (const QString &path : paths) {
            pool.start([path] {
                QImageReader reader(path);
                const QImage image = reader.read();
                benchmark::DoNotOptimize(image.constBits());
            });
        }
        pool.waitForDone();
    }
    state.counters["pictures"] = paths.size();
    state.counters["all_cpu_ms"] = (processMs() - cpu) / double(state.iterations());
}

// Down a row at a time through the folder, from the top again at its end, with
// thumbnails being made for every row that comes into view.
void BM_ScrollStep(benchmark::State &state)
{
    emptyThumbnailCache(); // every row's thumbnail decoded as it comes into view
    auto w = openWindow(int(state.range(0)));
    QScrollBar *bar = w->view()->verticalScrollBar();
    const int step = w->view()->gridSize().height();
    double worstCpu = 0, worstWall = 0;
    QElapsedTimer wall;
    for (auto _ : state) {
        wall.start();
        const double cpu = threadMs();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + step);
        w->view()->viewport()->repaint();
        QCoreApplication::processEvents(); // thumbnails that arrived meanwhile
        worstCpu = std::max(worstCpu, threadMs() - cpu);
        worstWall = std::max(worstWall, wall.nsecsElapsed() / 1e6);
    }
    state.counters["max_ms"] = worstCpu;
    state.counters["max_wall_ms"] = worstWall;
}

// Prints the first-screen figures against their baselines, as ratios of wall-clock
// times, and the worst scroll step against one frame.
class PagelensReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            // "BM_FirstScreenFullDecode/1/2/iterations:2/real_time_median" → "…FullDecode/1/2"
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find("/iterations"));
            wall[name] = r.GetAdjustedRealTime();
            const auto allCpu = r.counters.find("all_cpu_ms");
            if (allCpu != r.counters.end())
                cpu[name] = allCpu->second;
            const auto closed = r.counters.find("closed_cpu_ms");
            if (closed != r.counters.end())
                closedCpu[name] = closed->second;
            const auto worst = r.counters.find("max_ms");
            if (worst != r.counters.end())
                scrollWorst = std::max(scrollWorst, double(worst->second));
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // "closed": the thumbnails' CPU time until the window was closed, the cache's
        // writes (made after the first screen) included.
        std::printf("\n%-62s %9s %9s %6s %9s %9s %6s %9s %6s\n", "first screen of thumbnails vs full decode",
                    "thumbs", "full", "ratio", "cpu", "cpu", "ratio", "closed", "ratio");
        for (int kind : {Pages, Photographs, CameraPhotographs}) {
            for (const char *cache : {"0", "1"}) {
                const std::string thumbs =
                    "BM_FirstScreenThumbnails/" + std::to_string(kind) + "/" + cache;
                for (const char *threads : {"2", "1"}) {
                    const std::string full =
                        "BM_FirstScreenFullDecode/" + std::to_string(kind) + "/" + threads;
                    if (!wall.count(thumbs) || !wall.count(full))
                        continue;
                    const double ratio = wall[thumbs] / wall[full];
                    std::printf("  %-60s %7.0fms %7.0fms %6.3f %7.0fms %7.0fms %6.3f %7.0fms %6.3f  goal <= 0.25 %s\n",
                                (std::string(KindNames[kind]) + (cache[0] == '1' ? ", cache warm" : ", cache empty")
                                 + ", full decode on " + threads + " thread(s)").c_str(),
                                wall[thumbs], wall[full], ratio, cpu[thumbs], cpu[full], cpu[thumbs] / cpu[full],
                                closedCpu[thumbs], closedCpu[thumbs] / cpu[full], ratio <= 0.25 ? "ok" : "MISSED");
                }
            }
        }
        if (scrollWorst > 0)
            std::printf("worst scroll step on the GUI thread %.2f ms (goal <= 16.7) %s\n", scrollWorst,
                        scrollWorst <= 16.7 ? "ok" : "MISSED");
    }

private:
    std::map<std::string, double> wall;
    std::map<std::string, double> cpu; // every thread's, per iteration
    std::map<std::string, double> closedCpu;
    double scrollWorst = 0;
};

} // namespace

// Thumbnails: the kind of picture and the cache (0 empty, 1 warm). Full decode: the kind
// and the threads (the browser's two, or one as a browser decoding on one thread would).
BENCHMARK(BM_FirstScreenThumbnails)
    ->Args({Pages, 0})->Args({Photographs, 0})->Args({CameraPhotographs, 0})
    ->Args({Pages, 1})->Args({Photographs, 1})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_FirstScreenFullDecode)
    ->Args({Pages, 2})->Args({Pages, 1})->Args({Photographs, 2})->Args({Photographs, 1})
    ->Args({CameraPhotographs, 2})->Args({CameraPhotographs, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ScrollStep)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cacheHome; // never the user's own thumbnail cache
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    QApplication app(argc, argv);
    for (int kind : {Pages, Photographs, CameraPhotographs})
        folder(kind); // made before any figure is taken
    PagelensReporter reporter;
    runRepeated(argc, argv, reporter);
    return 0;
}
