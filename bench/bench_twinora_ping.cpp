// How long the comparison window takes to answer the window manager's ping
// (_NET_WM_PING) while picture sets arrive at 400 per second, beside the same window
// answering with nothing arriving. The real program runs on a private X server with
// openbox; a ping is answered on the window's GUI thread, so its delay is the longest
// stretch for which that thread does not get back to its event loop.
//
// Each figure floods for FloodSeconds and pings one at a time, PingGapMs after each
// answer; the counters give the worst, 99th-percentile and median answer in ms. The
// program binds 127.0.0.1:12345: run it where no other comparison program listens
// (`unshare -n` with the loopback up, on a shared machine).

#include "xsession.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

const int SetsPerSecond = 400;
const int FloodSeconds = 10;
const int PingGapMs = 10;
const int PingTimeoutMs = 20000;
const QSize Picture(2592, 1944); // the document camera's largest capture
const int Pictures = 16;

// The suite's programs and sixteen JPEG pictures, each of its own colour.
class Stage
{
public:
    bool start(QString *why)
    {
        if (!x.start(QStringLiteral("1920x1080x24")))
            return fail(why, x.why());
        for (int i = 0; i < Pictures; ++i) {
            QImage image(Picture, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 360 / Pictures, 200, 230));
            QPainter(&image).fillRect(300, 300, 900, 600, Qt::black);
            if (!image.save(path(i), "JPEG", 85))
                return fail(why, QStringLiteral("cannot write the pictures"));
        }
        program.setProcessEnvironment(x.env());
        program.setStandardOutputFile(dir.filePath(QStringLiteral("out.txt")));
        program.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
        program.start(QStringLiteral("./twinora"), QStringList());
        if (!program.waitForStarted(5000))
            return fail(why, QStringLiteral("twinora did not start"));
        const QString id = x.waitForWindow({"--name", "^twinora$"});
        if (id.isEmpty())
            return fail(why, QStringLiteral("no twinora window"));
        window = Window(id.toULong());
        QFile out(dir.filePath(QStringLiteral("out.txt")));
        if (out.open(QIODevice::ReadOnly) && out.readAll().contains("bind port"))
            return fail(why, QStringLiteral("127.0.0.1:12345 is taken: run in a network namespace"));
        display = XOpenDisplay(qPrintable(x.displayName()));
        if (!display)
            return fail(why, QStringLiteral("cannot open the display"));
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
        protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        ping = XInternAtom(display, "_NET_WM_PING", False);
        return true;
    }

    ~Stage()
    {
        if (display)
            XCloseDisplay(display);
        XSession::end(program);
    }

    QString path(int i) const { return dir.filePath(QStringLiteral("p%1.jpg").arg(i)); }

    // A picture set of n pictures starting at picture first.
    QByteArray pictureSet(int first, int n) const
    {
        QString text = QStringLiteral("pagelens:");
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("pic%1:").arg(i + 1) + path((first + i) % Pictures) + QLatin1Char('|');
        return (text + QStringLiteral("pic%1:").arg(n + 1)).toUtf8();
    }

    // Sends one ping and waits for its answer on the root window: the delay in ms, or a
    // negative number when none came within PingTimeoutMs.
    double pingOnce(long serial)
    {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping);
        e.xclient.data.l[1] = serial; // stands for the timestamp: tells answers apart
        e.xclient.data.l[2] = long(window);
        QElapsedTimer clock;
        clock.start();
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
        while (clock.elapsed() < PingTimeoutMs) {
            while (XPending(display)) {
                XEvent answer;
                XNextEvent(display, &answer);
                if (answer.type == ClientMessage && answer.xclient.message_type == protocols
                    && Atom(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == serial)
                    return clock.nsecsElapsed() / 1e6;
            }
            pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 5);
        }
        return -1;
    }

private:
    bool fail(QString *why, const QString &text)
    {
        *why = text;
        return false;
    }

    XSession x;
    QTemporaryDir dir;
    QProcess program;
    Display *display = nullptr;
    Window window = 0;
    Atom protocols = 0;
    Atom ping = 0;
};

Stage *stage = nullptr;

// Picture sets of n pictures at SetsPerSecond on their own thread until stopped; each
// set starts one picture further on, so every set changes what the panes show.
class Flood
{
public:
    Flood(int n) : n(n)
    {
        if (n > 0)
            thread = std::thread([this] { run(); });
    }
    ~Flood()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    long sent() const { return count; }

private:
    void run()
    {
        QUdpSocket socket;
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        const auto period = std::chrono::nanoseconds(1000000000 / SetsPerSecond);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; !stop; ++i) {
            socket.writeDatagram(stage->pictureSet(i, n), QHostAddress(QHostAddress::LocalHost), 12345);
            ++count;
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    int n;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<long> count{0};
};

// Argument: pictures per set, 0 for no flood at all.
void BM_PingAnswer(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::vector<double> answers;
    long sets = 0;
    for (auto _ : state) {
        Flood flood(n);
        QElapsedTimer clock;
        for (clock.start(); clock.elapsed() < FloodSeconds * 1000;) {
            const double ms = stage->pingOnce(long(answers.size()) + 1);
            if (ms < 0) {
                state.SkipWithError("a ping went unanswered");
                return;
            }
            answers.push_back(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(PingGapMs));
        }
        sets = flood.sent();
    }
    // Let the window catch up before the next figure.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::sort(answers.begin(), answers.end());
    const auto at = [&](double q) { return answers[std::min(answers.size() - 1, size_t(q * answers.size()))]; };
    state.counters["worst_ms"] = answers.back();
    state.counters["p99_ms"] = at(0.99);
    state.counters["median_ms"] = at(0.5);
    state.counters["pings"] = double(answers.size());
    state.counters["sets_per_s"] = double(sets) / FloodSeconds;
}

BENCHMARK(BM_PingAnswer)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The window reads and writes settings: keep them away from the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Stage s;
    QString why;
    if (!s.start(&why)) {
        std::fprintf(stderr, "bench_twinora_ping: %s\n", qPrintable(why));
        return 1;
    }
    stage = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
