// The replay camera: a recorded clip played through the real decoder into the session,
// as the document camera.

#include "annotation/paintwidget.h"
#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "platform/video/deviceregistry.h"
#include "platform/video/replayclip.h"
#include "platform/video/replaydevice.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedcamerastate.h"
#include "replayclips.h"
#include "testframes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <linux/videodev2.h>

#include <cstring>
#include <memory>
#include <mutex>

using video::ReplayClip;
using video::ReplayDevice;

namespace {
const QSize ClipSize(800, 600);

// The marks of the simulated page, upright, in true colours.
bool marksUpright(const QImage &img)
{
    const int w = img.width(), h = img.height();
    const int s = video::SimulatedPage::markSize(w, h), m = video::SimulatedPage::markMargin(w, h);
    return TestFrames::near(img.pixelColor(m + s / 2, m + s / 2), Qt::red)
           && TestFrames::near(img.pixelColor(w - m - s / 2, m + s / 2), Qt::green)
           && TestFrames::near(img.pixelColor(m + s / 2, h - m - s / 2), Qt::blue);
}

// A clip whose second frame is cut short and whose third is junk after its start marker.
QVector<QByteArray> damagedClip(bool yuyv)
{
    QVector<QByteArray> frames = ReplayClips::pageFrames(ClipSize, 4, yuyv);
    if (yuyv) {
        frames.removeLast(); // a raw clip can only be cut at its end
        frames.last().chop(frames.last().size() / 3);
        return frames;
    }
    frames[1].truncate(frames[1].size() / 2);
    frames[2] = QByteArray::fromHex("ffd8ff") + QByteArray(5000, '\x5a');
    return frames;
}

// Records what a device hands over in place: which frames completed, and the last one.
class RecordingSink : public video::FrameSink
{
public:
    video::FrameTarget beginFrame(int width, int height) override
    {
        if (picture.size() != QSize(width, height))
            picture = QImage(width, height, QImage::Format_RGB32);
        std::memset(picture.bits(), 0, size_t(picture.sizeInBytes()));
        return {picture.bits(), int(picture.bytesPerLine())};
    }
    void endFrame(bool complete) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        completed << complete;
        if (complete)
            good = picture.copy();
    }
    QVector<bool> results()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return completed;
    }
    QImage lastGood()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return good;
    }

private:
    std::mutex mutex;
    QImage picture; // the worker's
    QVector<bool> completed;
    QImage good;
};
} // namespace

class TestReplayCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void jpegClipSplitsIntoItsFrames();
    void yuyvClipTakesItsSizeFromItsName_data();
    void yuyvClipTakesItsSizeFromItsName();
    void entries_data();
    void entries();
    void damagedFramesAreDroppedAndTheStreamGoesOn_data();
    void damagedFramesAreDroppedAndTheStreamGoesOn();
    void streamsIntoTheSessionAsTheDocumentCamera();
    void missingClipDoesNotOpen();

private:
    QString clipPath(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    video::SimulatedBackend m_backend;
};

void TestReplayCamera::initTestCase()
{
    QVERIFY(m_dir.isValid());
    video::DeviceRegistry::instance().setBackends({&m_backend});
}

void TestReplayCamera::cleanup()
{
    qunsetenv("TOLVANE_SIMULATED_DEVICES");
    video::SimulatedCameraState::of(QStringLiteral("doccam")).reset();
}

void TestReplayCamera::jpegClipSplitsIntoItsFrames()
{
    const QVector<QByteArray> frames = damagedClip(false);
    const QString path = clipPath(QStringLiteral("damaged.mjpeg"));
    QVERIFY(ReplayClips::writeClip(path, frames));
    ReplayClip clip;
    QVERIFY(clip.load(path));
    QCOMPARE(clip.fourcc(), quint32(V4L2_PIX_FMT_MJPEG));
    QCOMPARE(clip.size(), ClipSize);
    QCOMPARE(clip.frameCount(), frames.size());
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(clip.frameData(i)), int(clip.frameLength(i))),
                 frames[i]);

    // Bytes before the first frame are no frame; a file of none is no clip.
    QVERIFY(ReplayClips::writeClip(path, {QByteArray(100, '\x01'), frames[0]}));
    QVERIFY(clip.load(path));
    QCOMPARE(clip.frameCount(), 1);
    QVERIFY(ReplayClips::writeClip(path, {QByteArray(100, '\x01')}));
    QVERIFY(!clip.load(path));
}

void TestReplayCamera::yuyvClipTakesItsSizeFromItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("size in the name") << "page-800x600.yuyv" << ClipSize;
    QTest::newRow("no size: no clip") << "page.yuyv" << QSize();
}

void TestReplayCamera::yuyvClipTakesItsSizeFromItsName()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QVector<QByteArray> frames = damagedClip(true);
    QVERIFY(ReplayClips::writeClip(clipPath(name), frames));
    ReplayClip clip;
    QCOMPARE(clip.load(clipPath(name)), size.isValid());
    if (!size.isValid())
        return;
    QCOMPARE(clip.fourcc(), quint32(V4L2_PIX_FMT_YUYV));
    QCOMPARE(clip.size(), size);
    QCOMPARE(clip.frameCount(), 3);
    QCOMPARE(clip.frameLength(2), size_t(frames[2].size())); // the short last frame stays short
}

void TestReplayCamera::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rate");
    QTest::newRow("file") << "replay:/tmp/a.mjpeg" << true << "/tmp/a.mjpeg" << 0;
    QTest::newRow("file at a rate") << "replay:/tmp/a.mjpeg@30" << true << "/tmp/a.mjpeg" << 30;
    QTest::newRow("@ in the file name") << "replay:/tmp/a@b.mjpeg" << true << "/tmp/a@b.mjpeg" << 0;
    QTest::newRow("no file") << "replay:" << false << "" << 0;
    QTest::newRow("another camera") << "doccam" << false << "" << 0;
}

void TestReplayCamera::entries()
{
    QFETCH(QString, entry);
    QFETCH(bool, replay);
    QFETCH(QString, file);
    QFETCH(int, rate);
    QString gotFile;
    int gotRate = -1;
    QCOMPARE(ReplayDevice::parse(entry, &gotFile, &gotRate), replay);
    if (replay) {
        QCOMPARE(gotFile, file);
        QCOMPARE(gotRate, rate);
    }
}

// Each frame goes through the real decoder: the damaged ones fail and are dropped, the
// clip plays on in its loop, and every frame that completes is the upright page.
void TestReplayCamera::damagedFramesAreDroppedAndTheStreamGoesOn_data()
{
    QTest::addColumn<bool>("yuyv");
    QTest::addColumn<QVector<bool>>("loop"); // which frames of one loop complete
    QTest::newRow("mjpeg: cut short, then junk") << false << QVector<bool>{true, false, false, true};
    QTest::newRow("yuyv: last frame cut short") << true << QVector<bool>{true, true, false};
}

void TestReplayCamera::damagedFramesAreDroppedAndTheStreamGoesOn()
{
    QFETCH(bool, yuyv);
    QFETCH(QVector<bool>, loop);
    const QString path = clipPath(yuyv ? QStringLiteral("damaged-800x600.yuyv") : QStringLiteral("damaged.mjpeg"));
    QVERIFY(ReplayClips::writeClip(path, damagedClip(yuyv)));
    auto clip = std::make_shared<ReplayClip>();
    QVERIFY(clip->load(path));
    ReplayDevice device(clip, 200);
    QCOMPARE(device.connectedSize(), ClipSize);
    auto sink = std::make_shared<RecordingSink>();
    QVERIFY(device.setFrameSink(sink));
    QVERIFY(device.start([](const uchar *, long) { QFAIL("a frame bypassed the sink"); }, nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(sink->results().size() >= 3 * loop.size(), 5000);
    device.stop();
    const QVector<bool> got = sink->results();
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got[i], loop[i % loop.size()]);
    QVERIFY(marksUpright(sink->lastGood()));
}

// Through the registry, as every program finds it: the document camera's ids, its
// clip's frame size as the capture size whatever was asked, and frames into the session
// through the real decoder, upright, with damaged frames dropped and the stream going on.
void TestReplayCamera::streamsIntoTheSessionAsTheDocumentCamera()
{
    const QString path = clipPath(QStringLiteral("session.mjpeg"));
    QVERIFY(ReplayClips::writeClip(path, damagedClip(false)));
    qputenv("TOLVANE_SIMULATED_DEVICES", ("replay:" + path + "@60").toLocal8Bit());
    QCOMPARE(CCameraDS::cameraCount(), 1);
    char name[128];
    QVERIFY(CCameraDS::ownCameraName(0, name, sizeof name));
    QCOMPARE(QString::fromLocal8Bit(name), QStringLiteral("Replay Document Camera"));

    // The programs read the size to start at from the camera's resolution table.
    {
        CCameraDS probe;
        QVERIFY(probe.openCamera(0, 640, 480));
        QVector<QSize> table;
        int count = 0;
        probe.listResolutions(table, count);
        QCOMPARE(count, 1);
        QCOMPARE(table, QVector<QSize>{ClipSize});
        QCOMPARE(QSize(probe.widestWidth, probe.widestHeight), ClipSize);
        int w = 0, h = 0;
        probe.resolutionAt(0, w, h);
        QCOMPARE(QSize(w, h), ClipSize);
        probe.closeCamera();
    }

    PaintWidget scene(nullptr, PaintWidget::Viewer);
    auto *item = new OpenCVVideoItem;
    item->scene = &scene;
    scene.addItem(item);
    scene.setBackgroundItem(item);
    QVERIFY(item->startCamera(0, 640, 480));
    QCOMPARE(item->camera.width(), ClipSize.width());
    QCOMPARE(item->camera.height(), ClipSize.height());
    QSignalSpy frames(&item->camera.session(), &DSCameraSession::frame_in);
    // Three loops of the clip: two good frames of four each.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 6, 5000);
    const DSCameraSession::Frame f = item->camera.session().newestFrame();
    QCOMPARE(f.image.size(), ClipSize);
    QVERIFY(marksUpright(f.image));

    // Frozen: nothing more comes, the picture stays.
    item->camera.session().paused = true;
    QTest::qWait(100);
    const int frozenAt = frames.count();
    QTest::qWait(200);
    QCOMPARE(frames.count(), frozenAt);
    delete item;
}

void TestReplayCamera::missingClipDoesNotOpen()
{
    qputenv("TOLVANE_SIMULATED_DEVICES", ("replay:" + clipPath("none.mjpeg")).toLocal8Bit());
    CCameraDS camera;
    QCOMPARE(CCameraDS::cameraCount(), 1);
    QVERIFY(!camera.openCamera(0, 640, 480));
    QCOMPARE(camera.lastError(), ENOENT);
}

QTEST_MAIN(TestReplayCamera)
#include "tst_replaycamera.moc"
