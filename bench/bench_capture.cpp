// The capture chain against its baselines, measured in one run:
//  - decode of a 5 MP (and a 1080p) document frame, JPEG q85 4:2:2, straight into the
//    bottom-up BGR24 buffer, against libavcodec + libswscale to BGR24; YUYV against a
//    memcpy of the output frame;
//  - the capture worker's whole work for one MJPEG frame (the session's slot taken, the
//    frame decoded into it, the frame published and frame_in() posted to another
//    thread), against TurboJPEG decoding the same frame into a 32-bit buffer and nothing
//    else; beside it the BGR24 route (decode, then the session's conversion pass);
//  - the session's work plus the paint of the frame at the best-fit scale into a
//    1920 x 1040 viewport, against the straightforward chain (wrap as RGB888,
//    rgbSwapped(), mirrored(), painted as RGB888), with minor page faults per frame;
//    and the GUI thread's part of it alone (hand-over and paint);
//  - double size against normal size;
//  - a 5 MP clip replayed at 30 frames per second through the replay camera into a
//    video item painted on every frame: the process's CPU time per frame against the
//    decode alone, and the frames the GUI thread never painted, with and without a
//    process keeping one core busy.
// At the end each figure is printed beside its baseline as a ratio.

#include "annotation/paintwidget.h"
#include "capture/dscamerasession.h"
#include "platform/video/deviceregistry.h"
#include "platform/video/framedecoder.h"
#include "capture/opencvvideoitem.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedpage.h"
#include "platform/video/videotypes.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "cputime.h"
#include "repeatedrun.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
const QSize Sizes[] = {{1920, 1080}, {2592, 1944}};
const QSize Viewport(1920, 1040);

// A document page as the camera sees it: the simulated page with a little sensor noise,
// so the entropy coder has real work.
QImage documentPage(QSize size)
{
    video::SimulatedPage page;
    page.render(size.width(), size.height(), 100);
    QImage img(size, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> d(-6, 6);
    const int stride = video::bgrStride(size.width());
    for (int y = 0; y < size.height(); ++y) {
        const uchar *row = page.data() + long(size.height() - 1 - y) * stride;
        QRgb *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            auto c = [&](int v) { return qBound(0, v + d(noise), 255); };
            out[x] = qRgb(c(row[3 * x + 2]), c(row[3 * x + 1]), c(row[3 * x]));
        }
    }
    return img;
}

QByteArray jpegOf(const QImage &img)
{
    tjhandle tj = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, img.constBits(), img.width(), img.bytesPerLine(), img.height(), TJPF_BGRX, &jpeg, &size,
                TJSAMP_422, 85, 0);
    QByteArray out(reinterpret_cast<const char *>(jpeg), int(size));
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

QByteArray yuyvOf(const QImage &img)
{
    QByteArray out(img.width() * 2 * img.height(), '\0');
    libyuv::ARGBToYUY2(img.constBits(), img.bytesPerLine(), reinterpret_cast<uint8_t *>(out.data()),
                       img.width() * 2, img.width(), img.height());
    return out;
}

// One camera frame of each kind per size, made once.
struct Frames
{
    QByteArray jpeg, yuyv, bgr; // bgr: the decoded bottom-up buffer
};
const Frames &framesFor(QSize size)
{
    static std::map<int, Frames> cache;
    Frames &f = cache[size.width()];
    if (f.jpeg.isEmpty()) {
        const QImage page = documentPage(size);
        f.jpeg = jpegOf(page);
        f.yuyv = yuyvOf(page);
        f.bgr = QByteArray(int(video::bgrFrameBytes(size.width(), size.height())), '\0');
        video::FrameDecoder d;
        d.configure(V4L2_PIX_FMT_MJPEG, size.width(), size.height(), 0, 0);
        d.decode(reinterpret_cast<const uchar *>(f.jpeg.constData()), size_t(f.jpeg.size()),
                 reinterpret_cast<uchar *>(f.bgr.data()));
    }
    return f;
}

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

struct FaultCounter
{
    explicit FaultCounter(benchmark::State &s) : state(s), start(minorFaults()) {}
    ~FaultCounter()
    {
        state.counters["faults/frame"] = benchmark::Counter(double(minorFaults() - start),
                                                            benchmark::Counter::kAvgIterations);
    }
    benchmark::State &state;
    long start;
};

// The view's best-fit transform of a scene of `scene` size into the viewport.
void fitTransform(QPainter &p, QSizeF scene)
{
    const double scale = qMin(Viewport.width() / scene.width(), Viewport.height() / scene.height());
    p.scale(scale, scale);
}

// ---- decode

void BM_Decode_Mjpeg_TurboJpeg(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    video::FrameDecoder decoder;
    decoder.configure(V4L2_PIX_FMT_MJPEG, size.width(), size.height(), 0, 0);
    QByteArray out(int(video::bgrFrameBytes(size.width(), size.height())), '\0');
    for (auto _ : state) {
        bool ok = decoder.decode(reinterpret_cast<const uchar *>(f.jpeg.constData()), size_t(f.jpeg.size()),
                                 reinterpret_cast<uchar *>(out.data()));
        benchmark::DoNotOptimize(ok);
    }
}

void BM_Decode_Mjpeg_FFmpegBaseline(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    QByteArray padded = f.jpeg;
    padded.append(QByteArray(AV_INPUT_BUFFER_PADDING_SIZE, '\0'));
    AVFrame *frame = av_frame_alloc();
    SwsContext *sws = nullptr;
    const int stride = video::bgrStride(size.width());
    QByteArray out(stride * size.height(), '\0');
    for (auto _ : state) {
        packet->data = reinterpret_cast<uint8_t *>(padded.data());
        packet->size = f.jpeg.size();
        avcodec_send_packet(ctx, packet);
        avcodec_receive_frame(ctx, frame);
        sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                   size.height(), AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t *dst[1] = {reinterpret_cast<uint8_t *>(out.data())};
        int dstStride[1] = {stride};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        av_frame_unref(frame);
        benchmark::ClobberMemory();
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
}

void BM_Decode_Yuyv(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    video::FrameDecoder decoder;
    decoder.configure(V4L2_PIX_FMT_YUYV, size.width(), size.height(), size.width() * 2, f.yuyv.size());
    QByteArray out(int(video::bgrFrameBytes(size.width(), size.height())), '\0');
    for (auto _ : state) {
        bool ok = decoder.decode(reinterpret_cast<const uchar *>(f.yuyv.constData()), size_t(f.yuyv.size()),
                                 reinterpret_cast<uchar *>(out.data()));
        benchmark::DoNotOptimize(ok);
    }
}

void BM_Decode_MemcpyBaseline(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    QByteArray out(f.bgr.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), f.bgr.constData(), size_t(f.bgr.size()));
        benchmark::ClobberMemory();
    }
}

// ---- session + paint

void BM_Show_StraightforwardBaseline(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    QImage viewport(Viewport, QImage::Format_RGB32);
    FaultCounter faults(state);
    for (auto _ : state) {
        // Streaming thread: a new image at each step.
        const QImage wrapped(reinterpret_cast<const uchar *>(f.bgr.constData()), size.width(), size.height(),
                             video::bgrStride(size.width()), QImage::Format_RGB888);
        const QImage frame = wrapped.rgbSwapped().mirrored();
        // GUI thread.
        QPainter p(&viewport);
        fitTransform(p, size);
        p.drawImage(QPointF(-1, -1), frame);
    }
}

// The session's one pass into its reused RGB32 slot, the item taking the frame, and the
// item's paint under the view's fit transform. GUI thread only: the frame is published
// untimed (its pixels are the worker's work), and only its hand-over and paint count.
enum class Show { Session, SessionDoubled, GuiThreadOnly };
void showFrames(benchmark::State &state, Show what)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    QImage viewport(Viewport, QImage::Format_RGB32);
    OpenCVVideoItem item;
    DSCameraSession &session = item.camera.session();
    session.width = size.width();
    session.height = size.height();
    const bool doubled = what == Show::SessionDoubled;
    session.doubleSize = doubled;
    const QSizeF scene = doubled ? QSizeF(size * 2) : QSizeF(size);
    auto convert = [&] {
        session.processFrame(reinterpret_cast<const uchar *>(f.bgr.constData()), f.bgr.size());
    };
    // Warm the two slots so steady state is measured.
    convert();
    convert();
    FaultCounter faults(state);
    for (auto _ : state) {
        if (what == Show::GuiThreadOnly) {
            state.PauseTiming();
            session.beginFrame(size.width(), size.height());
            session.endFrame(true);
            state.ResumeTiming();
        } else {
            convert();
        }
        item.getImage();
        QPainter p(&viewport);
        fitTransform(p, scene);
        item.paint(&p, nullptr, nullptr);
    }
}

void BM_Show_Session(benchmark::State &state) { showFrames(state, Show::Session); }
void BM_Show_SessionDoubleSize(benchmark::State &state) { showFrames(state, Show::SessionDoubled); }
// The GUI thread alone: the hand-over of a published frame and its paint.
void BM_Gui_HandOverAndPaint(benchmark::State &state) { showFrames(state, Show::GuiThreadOnly); }

// ---- the capture worker, per MJPEG frame

// Nothing but TurboJPEG's decode of the frame into a 32-bit buffer of its own: the
// capture worker's baseline.
struct DecodeAlone
{
    DecodeAlone(const Frames &f, QSize s)
        : frames(f), size(s), tj(tjInitDecompress()), out(size_t(s.width()) * s.height() * 4)
    {
    }
    ~DecodeAlone() { tjDestroy(tj); }
    DecodeAlone(const DecodeAlone &) = delete;
    DecodeAlone &operator=(const DecodeAlone &) = delete;
    int operator()()
    {
        return tjDecompress2(tj, reinterpret_cast<const uchar *>(frames.jpeg.constData()),
                             static_cast<unsigned long>(frames.jpeg.size()), out.data(), size.width(),
                             size.width() * 4, size.height(), TJPF_BGRA, TJFLAG_FASTUPSAMPLE | TJFLAG_FASTDCT);
    }

    const Frames &frames;
    const QSize size;
    tjhandle tj;
    std::vector<uchar> out;
};

// Nothing but TurboJPEG's decode of the frame into a 32-bit buffer.
void BM_Decode_Mjpeg_32BitAlone(benchmark::State &state)
{
    const QSize size = Sizes[state.range(0)];
    DecodeAlone decode(framesFor(size), size);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode());
}

// frame_in() goes to an object of another thread, as to the GUI thread's video item: the
// worker pays for posting the event, the receiver's work is not counted here.
struct OtherThreadReceiver
{
    explicit OtherThreadReceiver(DSCameraSession &session)
    {
        receiver.moveToThread(&thread);
        QObject::connect(&session, &DSCameraSession::frame_in, &receiver, [] {});
        thread.start();
    }
    ~OtherThreadReceiver()
    {
        thread.quit();
        thread.wait();
    }
    QThread thread;
    QObject receiver;
};

// The capture worker's side at one size: the session, the decoder of the MJPEG frame, and
// frame_in() received on another thread.
struct WorkerBench
{
    explicit WorkerBench(benchmark::State &state)
        : size(Sizes[state.range(0)])
        , frames(framesFor(size))
        , session(CaptureVariant::Viewer)
    {
        session.width = size.width();
        session.height = size.height();
        decoder.configure(V4L2_PIX_FMT_MJPEG, size.width(), size.height(), 0, 0);
        receiver = std::make_unique<OtherThreadReceiver>(session);
    }
    const uchar *jpeg() const { return reinterpret_cast<const uchar *>(frames.jpeg.constData()); }
    size_t jpegLength() const { return size_t(frames.jpeg.size()); }
    // Two frames first, so that both slots are in place; then the measured ones.
    template <typename Frame>
    void run(benchmark::State &state, Frame frame)
    {
        frame();
        frame();
        FaultCounter faults(state);
        for (auto _ : state)
            frame();
    }

    const QSize size;
    const Frames &frames;
    DSCameraSession session;
    video::FrameDecoder decoder;
    std::unique_ptr<OtherThreadReceiver> receiver; // goes before the session
};

// The worker's whole work for one frame in place: slot, decode, publish, frame_in().
void BM_Worker_DirectIntoSlot(benchmark::State &state)
{
    WorkerBench w(state);
    w.run(state, [&w] {
        const video::FrameTarget t = w.session.beginFrame(w.size.width(), w.size.height());
        w.session.endFrame(w.decoder.decodeBgra(w.jpeg(), w.jpegLength(), t.bits, t.bytesPerLine));
    });
}

// The two figures above, paired: each iteration decodes the frame alone and runs the
// worker's frame, each timed by this thread's CPU clock, so both see the same load of a
// shared machine; the ratio of the sums is this goal's figure.
void BM_Worker_PairedWithDecodeAlone(benchmark::State &state)
{
    WorkerBench w(state);
    DecodeAlone decodeAlone(w.frames, w.size);
    auto inPlace = [&w] {
        const video::FrameTarget t = w.session.beginFrame(w.size.width(), w.size.height());
        w.session.endFrame(w.decoder.decodeBgra(w.jpeg(), w.jpegLength(), t.bits, t.bytesPerLine));
    };
    double decodeMs = 0, workerMs = 0;
    // Each goes first every other time: the first of a pair meets the caches as the
    // other one left them.
    bool aloneFirst = true;
    auto timed = [](auto &&work) {
        const double t0 = threadMs();
        work();
        return threadMs() - t0;
    };
    w.run(state, [&] {
        if (aloneFirst)
            decodeMs += timed(decodeAlone);
        workerMs += timed(inPlace);
        if (!aloneFirst)
            decodeMs += timed(decodeAlone);
        aloneFirst = !aloneFirst;
    });
    state.counters["decode ms"] = benchmark::Counter(decodeMs, benchmark::Counter::kAvgIterations);
    state.counters["worker ms"] = benchmark::Counter(workerMs, benchmark::Counter::kAvgIterations);
}

// The same frame the way every frame went before: bottom-up BGR24, then the session's
// conversion pass into the slot.
void BM_Worker_Bgr24ThenSession(benchmark::State &state)
{
    WorkerBench w(state);
    QByteArray bgr(int(video::bgrFrameBytes(w.size.width(), w.size.height())), '\0');
    w.run(state, [&w, &bgr] {
        if (w.decoder.decode(w.jpeg(), w.jpegLength(), reinterpret_cast<uchar *>(bgr.data())))
            w.session.processFrame(reinterpret_cast<const uchar *>(bgr.constData()), bgr.size());
    });
}

// ---- the replay camera at 30 frames per second, the whole process

struct ReplayFigures
{
    double cpuMsPerFrame = 0;
    double decodeMs = 0; // the decode alone, just before and after the window, same load
    int published = 0; // frames the worker completed
    int painted = 0;   // of those, the ones the GUI thread painted
    double faultsPerFrame = 0;
};
// Each window's figures: [0] an idle machine's second core, [1] it kept busy.
std::vector<ReplayFigures> replayWindows[2];
const int ReplayWindows = 7;

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A process of its own spinning on a core: something else the machine is busy with. It
// runs a program of its own, so that it shares no pages with this process (a forked
// copy would make every first write here a copy-on-write fault).
pid_t startCoreHog()
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// Paints the item into the viewport each time a frame arrives, after the item took it,
// and counts the distinct frames painted.
class ReplayViewer : public QObject
{
public:
    ReplayViewer(OpenCVVideoItem &item, QSize size) : m_item(item), m_size(size), m_viewport(Viewport, QImage::Format_RGB32)
    {
        connect(&item.camera.session(), &DSCameraSession::frame_in, this, &ReplayViewer::paint);
    }
    // Counts from the frame after this one.
    void countFrom(quint64 sequence)
    {
        m_from = sequence;
        painted = 0;
    }
    int painted = 0;

private:
    void paint()
    {
        const quint64 shown = m_item.camera.session().newestFrame().sequence;
        QPainter p(&m_viewport);
        fitTransform(p, m_size);
        m_item.paint(&p, nullptr, nullptr);
        if (shown != m_last && shown > m_from)
            ++painted;
        m_last = shown;
    }
    quint64 m_from = 0;
    OpenCVVideoItem &m_item;
    QSize m_size;
    QImage m_viewport;
    quint64 m_last = 0;
};

// The decode alone of `frames` frames, per frame, by this thread's CPU clock.
double decodeAloneMs(const Frames &f, QSize size, int frames)
{
    DecodeAlone decode(f, size);
    const double t0 = threadMs();
    for (int i = 0; i < frames; ++i)
        decode();
    return (threadMs() - t0) / frames;
}

void BM_Replay_30fps(benchmark::State &state)
{
    const bool busy = state.range(0) == 1;
    const QSize size = Sizes[1];
    const Frames &f = framesFor(size);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mjpeg"));
    {
        QFile out(clip);
        out.open(QIODevice::WriteOnly);
        for (int i = 0; i < 30; ++i)
            out.write(f.jpeg);
    }
    qputenv("TOLVANE_SIMULATED_DEVICES", ("replay:" + clip + "@30").toLocal8Bit());
    video::SimulatedBackend simulated;
    video::DeviceRegistry::instance().setBackends({&simulated});
    std::vector<ReplayFigures> &windows = replayWindows[busy ? 1 : 0];
    for (auto _ : state) {
        PaintWidget scene(nullptr, PaintWidget::Viewer);
        auto *item = new OpenCVVideoItem;
        item->scene = &scene;
        scene.addItem(item);
        scene.setBackgroundItem(item);
        DSCameraSession &session = item->camera.session();
        const pid_t hog = busy ? startCoreHog() : -1;
        item->startCamera(0, size.width(), size.height());
        ReplayViewer viewer(*item, size); // connected after the item: paints what it took
        // Settle, with one lag of the GUI thread on the way, so that the session's spare
        // picture is there before the windows, as after any lag in a long run.
        runEventLoop(1000);
        QThread::msleep(150);
        runEventLoop(500);
        // The machine's pace drifts by a fifth within seconds: one-second windows of the
        // stream, the GUI thread in its event loop as in the viewer, each between two
        // spells of the decode alone under the same load, the stream frozen meanwhile
        // (a frozen viewer decodes nothing).
        session.paused = true;
        runEventLoop(100);
        double decodeBefore = decodeAloneMs(f, size, 10);
        for (int w = 0; w < ReplayWindows; ++w) {
            session.paused = false;
            runEventLoop(200);
            const quint64 firstFrame = session.newestFrame().sequence;
            viewer.countFrom(firstFrame);
            const double cpuBefore = processMs();
            const long faultsBefore = minorFaults();
            runEventLoop(1000);
            session.paused = true;
            runEventLoop(60); // the frame in flight lands and is painted
            ReplayFigures figures;
            figures.published = int(session.newestFrame().sequence - firstFrame);
            figures.painted = viewer.painted;
            figures.cpuMsPerFrame = (processMs() - cpuBefore) / qMax(1, figures.published);
            figures.faultsPerFrame = double(minorFaults() - faultsBefore) / qMax(1, figures.published);
            const double decodeAfter = decodeAloneMs(f, size, 10);
            figures.decodeMs = (decodeBefore + decodeAfter) / 2;
            decodeBefore = decodeAfter;
            windows.push_back(figures);
        }
        item->camera.closeCamera();
        QCoreApplication::processEvents();
        if (hog > 0) {
            kill(hog, SIGKILL);
            waitpid(hog, nullptr, 0);
        }
        delete item;
    }
    video::DeviceRegistry::instance().setBackends({});
    qunsetenv("TOLVANE_SIMULATED_DEVICES");
}

BENCHMARK(BM_Decode_Mjpeg_32BitAlone)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Worker_DirectIntoSlot)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Worker_Bgr24ThenSession)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Worker_PairedWithDecodeAlone)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gui_HandOverAndPaint)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replay_30fps)->DenseRange(0, 1)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Mjpeg_TurboJpeg)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Mjpeg_FFmpegBaseline)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Yuyv)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_MemcpyBaseline)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show_StraightforwardBaseline)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show_Session)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Show_SessionDoubleSize)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Keeps every result and prints the ratios against their baselines at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // CPU time (the machine is shared), the median of the repetitions where there are
        // some, else the one run.
        for (const Run &r : runs) {
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_medians[name] = r.GetAdjustedCPUTime();
                m_counters[name] = r.counters;
            }
            else if (r.run_type == Run::RT_Iteration) {
                m_times[name] = r.GetAdjustedCPUTime();
                if (!m_counters.count(name))
                    m_counters[name] = r.counters;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        struct Pair { const char *what, *measured, *baseline; double goal; };
        const Pair pairs[] = {
            {"MJPEG decode vs libavcodec+swscale", "BM_Decode_Mjpeg_TurboJpeg", "BM_Decode_Mjpeg_FFmpegBaseline", 0.8},
            {"YUYV decode vs memcpy of the frame", "BM_Decode_Yuyv", "BM_Decode_MemcpyBaseline", 4.0},
            {"session + paint vs straightforward", "BM_Show_Session", "BM_Show_StraightforwardBaseline", 0.7},
            {"worker, in place vs 32-bit decode alone", "BM_Worker_DirectIntoSlot", "BM_Decode_Mjpeg_32BitAlone", 1.05},
            {"  (before: BGR24 + session pass)", "BM_Worker_Bgr24ThenSession", "BM_Decode_Mjpeg_32BitAlone", 0},
            {"GUI hand-over + paint vs straightforward", "BM_Gui_HandOverAndPaint", "BM_Show_StraightforwardBaseline", 0.5},
            {"double size vs normal size", "BM_Show_SessionDoubleSize", "BM_Show_Session", 1.5},
        };
        const char *sizes[] = {"1920x1080", "2592x1944"};
        std::printf("\n%-40s %-10s %10s %10s %7s %6s\n", "ratio", "size", "measured", "baseline", "ratio", "goal");
        for (const Pair &p : pairs)
            for (int i = 0; i < 2; ++i) {
                const std::string suffix = "/" + std::to_string(i);
                const double m = time(p.measured + suffix), b = time(p.baseline + suffix);
                if (m <= 0 || b <= 0)
                    continue;
                if (p.goal <= 0)
                    std::printf("%-40s %-10s %8.2fms %8.2fms %7.2f\n", p.what, sizes[i], m, b, m / b);
                else
                    std::printf("%-40s %-10s %8.2fms %8.2fms %7.2f %5s%.2f %s\n", p.what, sizes[i], m, b, m / b,
                                "<=", p.goal, m / b <= p.goal ? "ok" : "MISSED");
            }
        for (int i = 0; i < 2; ++i) {
            const std::string name = "BM_Worker_PairedWithDecodeAlone/" + std::to_string(i);
            if (!m_counters.count(name))
                continue;
            benchmark::UserCounters &c = m_counters[name];
            const double m = c["worker ms"], b = c["decode ms"];
            if (m > 0 && b > 0)
                std::printf("%-40s %-10s %8.2fms %8.2fms %7.2f %5s%.2f %s\n", "  the same, paired in one loop", sizes[i],
                            m, b, m / b, "<=", 1.05, m / b <= 1.05 ? "ok" : "MISSED");
        }
        // The replay's figures are the whole process's CPU time per frame, against the
        // decode alone of the same frame around each window; the windows' median ratio,
        // and every frame any window left unpainted.
        const char *loads[] = {"replay 30 fps, process CPU vs decode", "  the same, one core kept busy"};
        for (int i = 0; i < 2; ++i) {
            std::vector<double> ratios;
            int published = 0, unpainted = 0;
            double faults = 0;
            std::string each;
            for (const ReplayFigures &r : replayWindows[i]) {
                if (r.published <= 0 || r.decodeMs <= 0)
                    continue;
                ratios.push_back(r.cpuMsPerFrame / r.decodeMs);
                published += r.published;
                unpainted += r.published - r.painted;
                faults = std::max(faults, r.faultsPerFrame);
                char one[64];
                std::snprintf(one, sizeof one, "%s%.2f", each.empty() ? "" : " ", ratios.back());
                each += one;
            }
            if (ratios.empty())
                continue;
            std::sort(ratios.begin(), ratios.end());
            const double median = ratios[ratios.size() / 2];
            std::printf("%-40s %-10s %10s %10s %7.2f %5s%.2f %s  (windows %s; %d frames, %d not painted, <= %.2f faults/frame)\n",
                        loads[i], sizes[1], "", "", median, "<=", 1.3, median <= 1.3 && unpainted == 0 ? "ok" : "MISSED",
                        each.c_str(), published, unpainted, faults);
        }
    }

private:
    double time(const std::string &name)
    {
        return m_medians.count(name) ? m_medians[name] : m_times[name];
    }
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
    std::map<std::string, benchmark::UserCounters> m_counters;
};
} // namespace

int main(int argc, char **argv)
{
    // Painting needs a QGuiApplication for its font and image machinery.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    RatioReporter reporter;
    runRepeated(argc, argv, reporter);
    return 0;
}
