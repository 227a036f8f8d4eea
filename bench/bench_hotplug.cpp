// The document camera pulled out and plugged back in, cycle after cycle, under a running
// camera viewer: the real ./WTolvane on a private X server with openbox and the simulated
// document camera, its cable worked through the control file as a user's script would.
//
// Each cycle pulls the cable, waits for the notice over the last picture, plugs it back
// in and times how long until the screen shows the live picture again (the notice gone
// and the page's frame counter moving), read from the X server's own pixels. Counters:
//  - back_max_ms, back_median_ms: time to the picture back, over the cycles (goal: every
//    one within 2 s);
//  - fds_*, rss_kb_*: the viewer's open descriptors (/proc/<pid>/fd) and resident memory
//    (VmRSS) before the first cycle, after half of them and after all (goal: flat).
// A cycle that does not see the notice or the picture within 10 s stops the run as a hang;
// a viewer that ends during it, as a crash. TOLVANE_BENCH_CYCLES sets another count than
// 100. It takes about a second a cycle: not part of scripts/test.

#include "cabledviewer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
const QSize Screen(1280, 1024);
const int StageTimeoutMs = 10000;
const int PollMs = 5;

// The viewer on its own X server, and a connection of ours to read the screen.
class Stage
{
public:
    ~Stage()
    {
        XSession::end(viewer);
        if (display)
            XCloseDisplay(display);
    }

    bool start(QString *why)
    {
        if (!dir.isValid() || !x.start(QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height())))
            return fail(why, QStringLiteral("no X server: ") + x.why());
        display = XOpenDisplay(x.displayName().toLatin1().constData());
        if (!display)
            return fail(why, QStringLiteral("cannot reach the X server"));
        CableFile::write(control(), {});
        viewer.setStandardOutputFile(QProcess::nullDevice());
        viewer.setStandardErrorFile(QProcess::nullDevice());
        if (!CabledViewer::start(viewer, x, control(), dir.filePath("config")))
            return fail(why, QStringLiteral("./WTolvane did not start"));
        // Its counter box at the bottom centre of the page, the notice centred 48 pixels
        // from the top.
        const QRect picture = CabledViewer::fittedPage(Screen);
        const double scale = picture.width() / double(CabledViewer::Page.width());
        counter = QRect(picture.center().x() - 140, picture.bottom() - int(200 * scale), 280, int(120 * scale));
        notice = QRect(Screen.width() / 2 - 100, 52, 200, 24);
        if (!waitFor([this] { return moving(); }, 30000))
            return fail(why, QStringLiteral("no live picture at the start"));
        return true;
    }

    bool running() const { return viewer.state() == QProcess::Running; }
    void pull(bool pulled) { CableFile::write(control(), pulled ? QStringList{"doccam"} : QStringList()); }

    bool noticeShown() { return redPixels(grab(notice)) > notice.width() * notice.height() / 4; }
    bool noticeGone() { return redPixels(grab(notice)) == 0; }
    // The frame counter differs from `before`.
    bool changedFrom(const QImage &before) { return grab(counter) != before; }
    QImage counterNow() { return grab(counter); }
    bool moving()
    {
        const QImage before = grab(counter);
        QElapsedTimer clock;
        for (clock.start(); clock.elapsed() < 500; QThread::msleep(PollMs))
            if (changedFrom(before))
                return true;
        return false;
    }

    // Polls `condition` until it holds; false after timeoutMs or when the viewer ended.
    template<typename Condition>
    bool waitFor(Condition condition, int timeoutMs = StageTimeoutMs)
    {
        QElapsedTimer clock;
        for (clock.start(); clock.elapsed() < timeoutMs; QThread::msleep(PollMs)) {
            if (!running())
                return false;
            if (condition())
                return true;
        }
        return false;
    }

    int descriptors() const
    {
        return QDir(QStringLiteral("/proc/%1/fd").arg(viewer.processId()))
            .entryList(QDir::NoDotAndDotDot | QDir::System)
            .size();
    }
    long residentKb() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(viewer.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }

private:
    bool fail(QString *why, const QString &text)
    {
        *why = text;
        return false;
    }
    QString control() const { return dir.filePath(QStringLiteral("unplugged")); }
    QImage grab(const QRect &r)
    {
        XImage *image = XGetImage(display, DefaultRootWindow(display), r.x(), r.y(), unsigned(r.width()),
                                  unsigned(r.height()), AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        QImage out = QImage(reinterpret_cast<const uchar *>(image->data), r.width(), r.height(),
                            image->bytes_per_line, QImage::Format_RGB32)
                         .copy();
        XDestroyImage(image);
        return out;
    }
    static int redPixels(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 130 && c.red() - c.green() > 80 && c.red() - c.blue() > 80;
            }
        return n;
    }

    QTemporaryDir dir;
    XSession x;
    Display *display = nullptr;
    QProcess viewer;
    QRect counter;
    QRect notice;
};

Stage *stage = nullptr;

int cycles()
{
    const int n = qEnvironmentVariableIntValue("TOLVANE_BENCH_CYCLES");
    return n > 0 ? n : 100;
}

void BM_UnplugReplug(benchmark::State &state)
{
    const int n = cycles();
    std::vector<double> back;
    int fds[3] = {};
    long rss[3] = {};
    for (auto _ : state) {
        fds[0] = stage->descriptors();
        rss[0] = stage->residentKb();
        for (int cycle = 1; cycle <= n; ++cycle) {
            stage->pull(true);
            if (!stage->waitFor([] { return stage->noticeShown(); })) {
                state.SkipWithError(stage->running() ? "no notice: a hang" : "the viewer ended");
                return;
            }
            const QImage still = stage->counterNow();
            QElapsedTimer clock;
            clock.start();
            stage->pull(false);
            if (!stage->waitFor([&] { return stage->noticeGone() && stage->changedFrom(still); })) {
                state.SkipWithError(stage->running() ? "no picture back: a hang" : "the viewer ended");
                return;
            }
            back.push_back(clock.nsecsElapsed() / 1e6);
            if (cycle == n / 2 || cycle == n) {
                QThread::msleep(500); // the cycle's close aside has finished
                fds[cycle == n ? 2 : 1] = stage->descriptors();
                rss[cycle == n ? 2 : 1] = stage->residentKb();
            }
        }
    }
    std::sort(back.begin(), back.end());
    state.counters["cycles"] = double(back.size());
    state.counters["back_max_ms"] = back.back();
    state.counters["back_median_ms"] = back[back.size() / 2];
    state.counters["over_2s"] = double(std::count_if(back.begin(), back.end(), [](double ms) { return ms > 2000; }));
    const char *when[] = {"start", "half", "end"};
    for (int i = 0; i < 3; ++i) {
        state.counters[std::string("fds_") + when[i]] = fds[i];
        state.counters[std::string("rss_kb_") + when[i]] = double(rss[i]);
    }
}

BENCHMARK(BM_UnplugReplug)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Stage s;
    QString why;
    if (!s.start(&why)) {
        std::fprintf(stderr, "bench_hotplug: %s\n", qPrintable(why));
        return 1;
    }
    stage = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
