// The comparison window under load, each figure beside its baseline from the same run:
//  - one linked wheel step over sixteen shown panes holding 12-megapixel pictures, the
//    window rendered to an offscreen image of its size, beside sixteen plain drawPixmap
//    calls of the same pictures at the same scales into the same kind of image;
//  - "Next" in a folder of 1,000 12-megapixel JPEG files, from the click to the picture
//    shown and rendered (wall time: the decode runs off the GUI thread), beside decoding
//    that file alone; and the first listing of that folder, which the panes share;
//  - a picture set of sixteen such files, from the datagram to all sixteen panes shown,
//    beside the sixteen full decodes on one thread, with the longest time the GUI thread
//    was kept from its event loop meanwhile.

#include "compare/comparedialogs.h"
#include "compare/pgraphicsview.h"
#include "compare/twinora.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <memory>

namespace {

const QSize Desktop(1920, 1040);
const QSize Picture(4000, 3000); // 12 megapixels
const int FolderSize = 1000;
const int Colours = 8;

struct Answer : CompareDialogs
{
    QString file;
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }
};

// Solid JPEGs with a mark, encoded once per colour and copied to fill the folder.
class PictureFolder
{
public:
    PictureFolder()
    {
        QByteArray encoded[Colours];
        for (int c = 0; c < Colours; ++c) {
            QImage image(Picture, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(c * 360 / Colours, 200, 230));
            QPainter(&image).fillRect(200, 200, 600, 400, Qt::black);
            QBuffer buffer(&encoded[c]);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 40);
        }
        for (int i = 0; i < FolderSize; ++i) {
            QFile f(path(i));
            f.open(QIODevice::WriteOnly);
            f.write(encoded[i % Colours]);
        }
    }
    QString folder() const { return m_dir.path(); }
    QString path(int i) const { return m_dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 4, 10, QLatin1Char('0'))); }

private:
    QTemporaryDir m_dir;
};

PictureFolder &pictures()
{
    static PictureFolder folder;
    return folder;
}

std::unique_ptr<twinora> makeWindow(Answer *answer, int splitButton)
{
    twinora::setAvailableAreaOverride(Desktop);
    twinora::setListenPort(0);
    auto w = std::make_unique<twinora>();
    w->setDialogs(answer);
    w->resize(Desktop);
    w->topButton(splitButton)->click();
    // Shown, so the views' viewports take their sizes as on screen.
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Until every picture asked for is shown; the longest stretch in ms for which the GUI
// thread did not get back to its event loop meanwhile (a 1 ms timer's largest gap).
double settle(const twinora &w)
{
    QElapsedTimer clock, tick;
    double longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    beat.start(1);
    clock.start();
    tick.start();
    while (w.picturesPending() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return std::max(longest, tick.nsecsElapsed() / 1e6);
}

// The same pictures at the same scales and places, painted straight into the target.
void paintBaseline(QImage &target, const twinora &w)
{
    QPainter p(&target);
    for (int k = 0; k < twinora::PaneCount; ++k) {
        const PGraphicsView *v = w.paneView(k);
        const QRect pane = v->geometry();
        p.save();
        p.setClipRect(pane);
        p.translate(pane.center() + QPointF(0.5, 0.5));
        p.scale(v->xscale(), v->yscale());
        p.drawPixmap(QRectF(w.paneItem(k)->pos(), w.paneItem(k)->boundingRect().size()),
                     w.pixmapOf(k), QRectF(w.pixmapOf(k).rect()));
        p.restore();
    }
}

// Sixteen panes, Link on, each with its own 12-megapixel picture, fitted.
std::unique_ptr<twinora> sixteenLinkedPanes(Answer &answer)
{
    auto w = makeWindow(&answer, 9); // "16 Div"
    for (int k = 0; k < twinora::PaneCount; ++k) {
        answer.file = pictures().path(k);
        w->paneButton(k, 8)->click(); // Add
    }
    settle(*w);
    w->topButton(4)->click(); // Link
    return w;
}

void BM_LinkedWheelStep(benchmark::State &state)
{
    Answer answer;
    auto w = sixteenLinkedPanes(answer);
    QImage target(w->size(), QImage::Format_ARGB32_Premultiplied);
    qreal step = 0.075;
    for (auto _ : state) {
        emit w->paneView(5)->wheel_scale(step);
        step = -step;
        w->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["scale"] = w->paneView(0)->xscale();
}

void BM_LinkedWheelStep_ViewsOnly(benchmark::State &state)
{
    Answer answer;
    auto w = sixteenLinkedPanes(answer);
    QImage target(w->size(), QImage::Format_ARGB32_Premultiplied);
    qreal step = 0.075;
    for (auto _ : state) {
        emit w->paneView(5)->wheel_scale(step);
        step = -step;
        QPainter p(&target);
        for (int k = 0; k < twinora::PaneCount; ++k)
            w->paneView(k)->render(&p, QRectF(w->paneView(k)->geometry()));
    }
}

void BM_Baseline_DrawPixmap16(benchmark::State &state)
{
    Answer answer;
    auto w = sixteenLinkedPanes(answer);
    QImage target(w->size(), QImage::Format_ARGB32_Premultiplied);
    qreal step = 0.075;
    for (auto _ : state) {
        // The same scales as the wheel steps above, without the window.
        emit w->paneView(5)->wheel_scale(step);
        step = -step;
        target.fill(Qt::white);
        paintBaseline(target, *w);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_NextInLargeFolder(benchmark::State &state)
{
    Answer answer;
    answer.file = pictures().path(0);
    auto w = makeWindow(&answer, 0); // "1 Div"
    w->paneButton(0, 8)->click();    // Add: the pane moves to the folder and lists it
    QImage target(w->size(), QImage::Format_ARGB32_Premultiplied);
    settle(*w);
    for (auto _ : state) {
        w->paneButton(0, 1)->click(); // Next
        settle(*w);
        w->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// A picture set of sixteen 12-megapixel JPEGs from the folder of 1,000, from the datagram
// to all sixteen panes shown and rendered; the counter is the longest time the GUI
// thread was kept from its event loop meanwhile.
void BM_PictureSet16(benchmark::State &state)
{
    Answer answer;
    auto w = makeWindow(&answer, 0);
    QImage target(w->size(), QImage::Format_ARGB32_Premultiplied);
    QUdpSocket sender;
    const QUdpSocket *listener = w->findChild<QUdpSocket *>();
    double blocked = 0;
    int first = 0;
    for (auto _ : state) {
        QString text = QStringLiteral("pagelens:");
        for (int i = 0; i < twinora::PaneCount; ++i)
            text += QStringLiteral("pic%1:").arg(i + 1) + pictures().path(first + i) + QLatin1Char('|');
        text += QStringLiteral("pic17:");
        first = (first + twinora::PaneCount) % (FolderSize - twinora::PaneCount);
        sender.writeDatagram(text.toUtf8(), QHostAddress(QHostAddress::LocalHost), w->boundPort());
        // The datagram read, then every picture shown.
        QElapsedTimer wait;
        for (wait.start(); listener->hasPendingDatagrams() && wait.elapsed() < 5000;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        blocked = std::max(blocked, settle(*w));
        w->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["gui_blocked_ms"] = blocked;
}

// What the same sixteen pictures cost decoded whole, one after the other, on one thread.
void BM_Baseline_Decode16(benchmark::State &state)
{
    int first = 0;
    for (auto _ : state) {
        for (int i = 0; i < twinora::PaneCount; ++i) {
            QImageReader reader(pictures().path(first + i));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
        first = (first + twinora::PaneCount) % (FolderSize - twinora::PaneCount);
    }
}

void BM_Baseline_DecodeOne(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        QImageReader reader(pictures().path(i++ % FolderSize));
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// What Next would pay on every click without the kept listing.
void BM_ListFolderOnce(benchmark::State &state)
{
    for (auto _ : state) {
        QDir folder(pictures().folder());
        folder.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        folder.setSorting(QDir::Time);
        folder.setNameFilters({"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif"});
        benchmark::DoNotOptimize(folder.entryInfoList().size());
    }
}

BENCHMARK(BM_LinkedWheelStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LinkedWheelStep_ViewsOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Baseline_DrawPixmap16)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NextInLargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Baseline_DecodeOne)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ListFolderOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureSet16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Baseline_Decode16)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The window reads and writes settings: keep them away from the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
