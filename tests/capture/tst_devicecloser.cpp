// A camera closed aside: closeCamera() returns while its device is still stopping, and
// from then on nothing of that device reaches the camera (frames, a loss); opening the
// same node again waits until the device is released. Without closeAside the device is
// released when closeCamera() returns.

#include "capture/ccamerads.h"
#include "capture/devicecloser.h"
#include "fakevideo.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace FakeVideo;

namespace {
// What the devices of the backend below share with the test.
struct Held
{
    QSemaphore release;              // one per stop allowed to finish
    std::atomic<int> stopsBegun{0};
    std::atomic<int> stopsDone{0};
    int doneAtLastOpen = -1;         // stopsDone when the backend last opened
    Device *current = nullptr;
};

// A device whose stop is held until the test releases it, as a worker deep in a frame
// or a slow stream-off would hold it.
class HeldDevice : public Device
{
public:
    HeldDevice(const FakeCamera &setup, Held &held) : Device(setup), held(held) {}
    void stop() override
    {
        ++held.stopsBegun;
        held.release.acquire();
        Device::stop();
        ++held.stopsDone;
    }

private:
    Held &held;
};

class HeldBackend : public video::VideoBackend
{
public:
    explicit HeldBackend(Held &held, bool inPlace = false) : held(held)
    {
        setup.caps = capsOf({{8, 6}});
        setup.decodesInPlace = inPlace;
        video::DeviceRegistry::instance().setBackends({this});
    }
    ~HeldBackend() override { video::DeviceRegistry::instance().setBackends({}); }
    QVector<video::DeviceInfo> devices() override
    {
        return {video::DeviceInfo{setup.name, setup.path, QString(), QStringLiteral("0")}};
    }
    std::unique_ptr<video::VideoDevice> open(const video::DeviceInfo &) override
    {
        held.doneAtLastOpen = held.stopsDone;
        auto device = std::make_unique<HeldDevice>(setup, held);
        held.current = device.get();
        return device;
    }

private:
    FakeCamera setup;
    Held &held;
};

bool eventually(const std::function<bool()> &condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        QTest::qSleep(10);
    return condition();
}
} // namespace

class TestDeviceCloser : public QObject
{
    Q_OBJECT

private slots:
    void closeAsideReturnsAndShutsTheDeviceOut_data();
    void closeAsideReturnsAndShutsTheDeviceOut();
    void reopenWaitsForTheRelease();
    void closeInPlaceIsDoneOnReturn();
};

void TestDeviceCloser::closeAsideReturnsAndShutsTheDeviceOut_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("frames through BufferCB") << false;
    QTest::newRow("frames decoded in place") << true;
}

void TestDeviceCloser::closeAsideReturnsAndShutsTheDeviceOut()
{
    QFETCH(bool, inPlace);
    Held held;
    HeldBackend backend(held, inPlace);
    CCameraDS cam;
    cam.closeAside = true;
    QSignalSpy stopped(&cam, &CCameraDS::cameraStopped);
    QVERIFY(cam.openCamera(0, 8, 6));
    Device *device = held.current;
    auto deliver = [&](const QColor &colour) {
        if (inPlace) {
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(colour);
            device->deliverInPlace(picture);
        } else {
            device->deliver(solidFrame(8, 6, colour));
        }
    };
    deliver(Qt::red);
    QCOMPARE(cam.session().newestFrame().image.pixelColor(2, 2), QColor(Qt::red));

    cam.closeCamera(); // the stop is held: it returns all the same
    QVERIFY(!cam.isRunning());
    QVERIFY(eventually([&] { return held.stopsBegun == 1; }));
    QCOMPARE(held.stopsDone.load(), 0);
    // The device's worker is still running down: its frames and its loss stay out.
    deliver(Qt::blue);
    device->loseDevice();
    QCOMPARE(cam.session().newestFrame().image.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(stopped.count(), 0);
    QVERIFY(!cam.deviceLost());

    held.release.release();
    DeviceCloser::waitForAll();
    QCOMPARE(held.stopsDone.load(), 1);
}

void TestDeviceCloser::reopenWaitsForTheRelease()
{
    Held held;
    HeldBackend backend(held);
    CCameraDS cam;
    cam.closeAside = true;
    QVERIFY(cam.openCamera(0, 8, 6));
    cam.closeCamera();
    std::thread releaser([&] {
        QTest::qSleep(200);
        held.release.release();
    });
    // The same node: only once the earlier device is gone.
    QVERIFY(cam.openCamera(0, 8, 6));
    QCOMPARE(held.doneAtLastOpen, 1);
    releaser.join();
    held.current->deliver(solidFrame(8, 6, Qt::green));
    QCOMPARE(cam.session().newestFrame().image.pixelColor(2, 2), QColor(Qt::green));
    held.release.release();
    cam.closeCamera();
    DeviceCloser::waitForAll(); // before the devices' shared state goes
}

void TestDeviceCloser::closeInPlaceIsDoneOnReturn()
{
    Held held;
    HeldBackend backend(held);
    CCameraDS cam;
    QVERIFY(cam.openCamera(0, 8, 6));
    held.release.release();
    cam.closeCamera();
    QCOMPARE(held.stopsDone.load(), 1);
}

QTEST_GUILESS_MAIN(TestDeviceCloser)
#include "tst_devicecloser.moc"
