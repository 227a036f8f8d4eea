// The capture chain against its baselines, measured in one run:
//  - decode of a 5 MP (and a 1080p) document frame, JPEG q85 4:2:2, straight into the
//    bottom-up BGR24 buffer, against libavcodec + libswscale to BGR24; YUYV against a
//    memcpy of the output frame;
//  - the session's work plus the paint of the frame at the best-fit scale into a
//    1920 x 1040 viewport, against the straightforward chain (wrap as RGB888,
//    rgbSwapped(), mirrored(), painted as RGB888), with minor page faults per frame;
//  - double size against normal size.
// At the end each figure is printed beside its baseline as a ratio.

#include "capture/dscamerasession.h"
#include "platform/video/framedecoder.h"
#include "capture/opencvvideoitem.h"
#include "platform/video/simulatedpage.h"
#include "platform/video/videotypes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "repeatedrun.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <sys/resource.h>
#include <turbojpeg.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <map>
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
// item's paint under the view's fit transform.
void showFrames(benchmark::State &state, bool doubled)
{
    const QSize size = Sizes[state.range(0)];
    const Frames &f = framesFor(size);
    QImage viewport(Viewport, QImage::Format_RGB32);
    OpenCVVideoItem item;
    DSCameraSession &session = item.camera.session();
    session.width = size.width();
    session.height = size.height();
    session.doubleSize = doubled;
    const QSizeF scene = doubled ? QSizeF(size * 2) : QSizeF(size);
    // Warm the two slots so steady state is measured.
    for (int i = 0; i < 2; ++i)
        session.processFrame(reinterpret_cast<const uchar *>(f.bgr.constData()), f.bgr.size());
    FaultCounter faults(state);
    for (auto _ : state) {
        session.processFrame(reinterpret_cast<const uchar *>(f.bgr.constData()), f.bgr.size());
        item.getImage();
        QPainter p(&viewport);
        fitTransform(p, scene);
        item.paint(&p, nullptr, nullptr);
    }
}

void BM_Show_Session(benchmark::State &state) { showFrames(state, false); }
void BM_Show_SessionDoubleSize(benchmark::State &state) { showFrames(state, true); }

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
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_medians[name] = r.GetAdjustedCPUTime();
            else if (r.run_type == Run::RT_Iteration)
                m_times[name] = r.GetAdjustedCPUTime();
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
            {"double size vs normal size", "BM_Show_SessionDoubleSize", "BM_Show_Session", 1.5},
        };
        const char *sizes[] = {"1920x1080", "2592x1944"};
        std::printf("\n%-38s %-10s %10s %10s %7s %6s\n", "ratio", "size", "measured", "baseline", "ratio", "goal");
        for (const Pair &p : pairs)
            for (int i = 0; i < 2; ++i) {
                const std::string suffix = "/" + std::to_string(i);
                const double m = time(p.measured + suffix), b = time(p.baseline + suffix);
                if (m <= 0 || b <= 0)
                    continue;
                std::printf("%-38s %-10s %8.2fms %8.2fms %7.2f %5s%.1f %s\n", p.what, sizes[i], m, b, m / b,
                            "<=", p.goal, m / b <= p.goal ? "ok" : "MISSED");
            }
    }

private:
    double time(const std::string &name)
    {
        return m_medians.count(name) ? m_medians[name] : m_times[name];
    }
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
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
