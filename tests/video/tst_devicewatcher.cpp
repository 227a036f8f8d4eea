// Devices coming and going at the video seam: the simulated cameras' cables worked through
// their control file behave as the kernel does on a real unplug (the node leaves the
// listing, opening it fails with ENOENT, an opened handle fails with ENODEV for good and
// its stream ends once as lost), the device watcher announces the simulated cameras as
// udev announces nodes, and udev's own monitor opens, or fails without harm.

#include "platform/video/devicewatcher.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedcable.h"
#include "platform/video/udevmonitor.h"
#include "simulatedcables.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace video;

namespace {
// The device calls tried by openedHandleDiesWithTheCable, carried in its data rows so that one
// test body covers them through run(). A new value needs both a case in run() and an entry in the
// ops table; without the entry no row ever tries it.
enum class Operation { SetFormat, Start, PropertyRange, PropertyValue, SetProperty };

// Makes the one call chosen by op and returns its result. The same arguments serve a live handle,
// a dead one and a fresh one, so they must be ones that a plugged camera accepts: the test wants
// true before it pulls the cable.
bool run(VideoDevice &device, Operation op)
{
    PropertyRange range;
    long value = 0;
    switch (op) {
    case Operation::SetFormat:
        return device.setFormat(640, 480);
    case Operation::Start: {
        // The callbacks are empty because only the result of start() counts. stop() follows even a
        // failed start, and the caller reads lastError() and errno after it, so stop() has to
        // leave both as start() set them.
        const bool started = device.start([](const uchar *, long) {}, [] {});
        device.stop();
        return started;
    }
    case Operation::PropertyRange:
        return device.propertyRange(Property::Brightness, &range);
    case Operation::PropertyValue:
        return device.propertyValue(Property::Brightness, &value);
    case Operation::SetProperty:
        return device.setProperty(Property::Brightness, 100);
    }
    return false;
}

// Keeps the order of the listing. QCOMPARE on string lists is sensitive to order, so the expected
// lists have to follow the backend's order too.
QStringList nodes(const QVector<DeviceInfo> &devices)
{
    QStringList out;
    for (const DeviceInfo &d : devices)
        out << d.node;
    return out;
}

// Searches a fresh listing on every call, so a camera whose cable is pulled gives a
// default-constructed DeviceInfo. Callers check the handle that open() returns, not this value.
DeviceInfo listed(SimulatedBackend &backend, const QString &node)
{
    for (const DeviceInfo &d : backend.devices())
        if (d.node == node)
            return d;
    return {};
}
} // namespace

// Lets the enum travel as a test data column. It has to stand at global scope, after the enum and
// before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Operation)

class TestDeviceWatcher : public QObject
{
    Q_OBJECT

private slots:
    void listingFollowsTheCables_data();
    void listingFollowsTheCables();
    void openedHandleDiesWithTheCable_data();
    void openedHandleDiesWithTheCable();
    void pluggedBackAtPowerOnValues();
    void streamEndsOnceAsLost_data();
    void streamEndsOnceAsLost();
    void controlFileNames_data();
    void controlFileNames();
    void watcherAnnouncesAsUdevWould_data();
    void watcherAnnouncesAsUdevWould();
    void udevMonitorOpensOrFailsCleanly();

private:
    // Pulls the cables and applies the file at once, as the watcher does when it changes.
    static void cut(const SimulatedCables &cables, const QStringList &cameras)
    {
        // The list is the whole set of pulled cameras, not an addition to it: an empty one plugs
        // everything back.
        cables.pull(cameras);
        // The tests that use cut() create no DeviceWatcher, so the file is applied here. It also
        // makes a pull followed at once by a replug count as two changes; applying only the last
        // file would show nothing pulled.
        SimulatedCable::apply();
    }
};

void TestDeviceWatcher::listingFollowsTheCables_data()
{
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<QStringList>("pulled");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("all plugged") << QByteArray("doccam,webcam") << QStringList() << QStringList{"doccam", "webcam"};
    QTest::newRow("doccam pulled") << QByteArray("doccam,webcam") << QStringList{"doccam"} << QStringList{"webcam"};
    QTest::newRow("webcam pulled") << QByteArray("doccam,webcam") << QStringList{"webcam"} << QStringList{"doccam"};
    QTest::newRow("both") << QByteArray("doccam,webcam") << QStringList{"webcam", "doccam"} << QStringList();
    // Both names stand for one camera, so either one in the control file pulls it, whichever was
    // used to set it up. This row and the next try the two directions.
    QTest::newRow("doccam-xu is the document camera")
        << QByteArray("doccam-xu,webcam") << QStringList{"doccam"} << QStringList{"webcam"};
    QTest::newRow("named by its other name")
        << QByteArray("doccam,webcam") << QStringList{"doccam-xu"} << QStringList{"webcam"};
    // A name that matches no camera is ignored and the listing stays whole.
    QTest::newRow("unknown name") << QByteArray("doccam,webcam") << QStringList{"scanner"}
                                  << QStringList{"doccam", "webcam"};
}

void TestDeviceWatcher::listingFollowsTheCables()
{
    QFETCH(QByteArray, devices);
    QFETCH(QStringList, pulled);
    QFETCH(QStringList, listed);
    SimulatedCables cables(devices);
    SimulatedBackend backend;
    // Taken with everything plugged in. The loop below opens these older entries on purpose, as a
    // program holding an outdated listing would.
    const QVector<DeviceInfo> before = backend.devices();
    cables.pull(pulled);
    const QVector<DeviceInfo> after = backend.devices();
    // Also guards the index used in the loop: once this holds, a position in listed is valid in
    // after. With doccam pulled, webcam moves from index 1 to 0, yet its devicePath must not
    // change.
    QCOMPARE(nodes(after), listed);
    for (const DeviceInfo &d : before) {
        // Cleared so that a value left by an earlier call cannot pass for the ENOENT expected
        // below.
        errno = 0;
        std::unique_ptr<VideoDevice> opened = backend.open(d);
        if (listed.contains(d.node)) {
            QVERIFY(opened);
            // Its place on the bus is its own, whatever else is plugged in.
            QCOMPARE(listed.contains(d.node) ? after[listed.indexOf(d.node)].devicePath : QString(), d.devicePath);
        } else {
            QVERIFY(!opened);
            QCOMPARE(errno, ENOENT); // the node left /dev with the cable
        }
    }
}

// A reopen keeps what was set; a camera plugged back in has powered up at its defaults.
void TestDeviceWatcher::pluggedBackAtPowerOnValues()
{
    SimulatedCables cables("doccam");
    SimulatedBackend backend;
    PropertyRange range;
    long value = 0;
    {
        std::unique_ptr<VideoDevice> first = backend.open(listed(backend, "doccam"));
        QVERIFY(first && first->propertyRange(Property::Brightness, &range));
        // One step above the default is a value the camera can hold and that differs from its
        // power-on value, so the checks below can tell a kept setting from a reset one.
        QVERIFY(first->setProperty(Property::Brightness, range.defaultValue + range.step));
    }
    std::unique_ptr<VideoDevice> reopened = backend.open(listed(backend, "doccam"));
    QVERIFY(reopened && reopened->propertyValue(Property::Brightness, &value));
    QCOMPARE(value, range.defaultValue + range.step);
    reopened.reset();

    // The pull itself must be applied before the replug: it is what resets the value, since the
    // plain reopen above kept it.
    cut(cables, {"doccam"});
    cut(cables, {});
    std::unique_ptr<VideoDevice> fresh = backend.open(listed(backend, "doccam"));
    QVERIFY(fresh && fresh->propertyValue(Property::Brightness, &value));
    QCOMPARE(value, range.defaultValue);
}

void TestDeviceWatcher::openedHandleDiesWithTheCable_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("pluggedBack");
    const struct { const char *name; Operation op; } ops[] = {
        {"setFormat", Operation::SetFormat}, {"start", Operation::Start},
        {"propertyRange", Operation::PropertyRange}, {"propertyValue", Operation::PropertyValue},
        {"setProperty", Operation::SetProperty},
    };
    // Two rows for each call, ten in all: the old handle must stay dead whether or not the camera
    // has come back.
    for (const auto &o : ops) {
        QTest::addRow("%s, pulled", o.name) << o.op << false;
        QTest::addRow("%s, plugged back", o.name) << o.op << true;
    }
}

void TestDeviceWatcher::openedHandleDiesWithTheCable()
{
    QFETCH(Operation, operation);
    QFETCH(bool, pluggedBack);
    SimulatedCables cables("doccam");
    SimulatedBackend backend;
    std::unique_ptr<VideoDevice> old = backend.open(listed(backend, "doccam"));
    QVERIFY(old);
    // The call has to work first, so that its later failure can only come from the cable.
    QVERIFY(run(*old, operation));
    cut(cables, {"doccam"});
    if (pluggedBack)
        cut(cables, {});
    // Cleared after the cuts, whose file work may leave a value of its own in errno.
    errno = 0;
    QVERIFY(!run(*old, operation));
    QCOMPARE(old->lastError(), ENODEV);
    QCOMPARE(errno, ENODEV);
    if (pluggedBack) {
        // Only a new open reaches the camera plugged back.
        std::unique_ptr<VideoDevice> fresh = backend.open(listed(backend, "doccam"));
        QVERIFY(fresh);
        QVERIFY(run(*fresh, operation));
    }
}

void TestDeviceWatcher::streamEndsOnceAsLost_data()
{
    QTest::addColumn<bool>("pluggedBackAtOnce");
    QTest::newRow("pulled") << false;
    // Back before the worker looks: still another connection than the stream's.
    QTest::newRow("pulled and plugged between two frames") << true;
}

void TestDeviceWatcher::streamEndsOnceAsLost()
{
    QFETCH(bool, pluggedBackAtOnce);
    SimulatedCables cables("doccam");
    SimulatedBackend backend;
    std::unique_ptr<VideoDevice> device = backend.open(listed(backend, "doccam"));
    QVERIFY(device && device->setFormat(640, 480));
    // Atomic because the stream's callbacks may count on another thread while the test reads.
    std::atomic<int> frames{0}, lost{0};
    QVERIFY(device->start([&](const uchar *, long) { ++frames; }, [&] { ++lost; }));
    // Waits for a first frame, so that the cable is pulled from a running stream and not from one
    // still starting.
    QTRY_VERIFY(frames > 0);
    cut(cables, {"doccam"});
    if (pluggedBackAtOnce)
        cut(cables, {});
    QTRY_COMPARE(lost.load(), 1);
    QVERIFY(device->lost());
    // Read after the loss was reported, when the stream has ended. Plugging back in and waiting
    // 100 ms must add neither a frame nor a second loss; in the row that already plugged back, the
    // next cut changes nothing.
    const int seen = frames;
    cut(cables, {});
    QTest::qWait(100);
    QCOMPARE(frames.load(), seen);
    QCOMPARE(lost.load(), 1);
    device->stop();
    // The camera is plugged in again by now, but this handle belongs to the old connection and is
    // refused for good.
    QVERIFY(!device->start([](const uchar *, long) {}, [] {}));
    QCOMPARE(device->lastError(), ENODEV);
}

void TestDeviceWatcher::controlFileNames_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QStringList>("pulled");
    QTest::newRow("one a line") << QByteArray("doccam\nwebcam\n") << QStringList{"doccam", "webcam"};
    // The pieces are "webcam", "doccam-xu" and an empty one after the last comma. Spaces and the
    // empty piece are dropped and doccam-xu counts as doccam, which sorted gives doccam, webcam.
    QTest::newRow("commas and spaces") << QByteArray(" webcam ,doccam-xu,") << QStringList{"doccam", "webcam"};
    QTest::newRow("a replay entry") << QByteArray("replay:/clips/page.mjpeg@10") << QStringList{"doccam"};
    // Empty but not null, so the file exists with no content; the default-constructed array in the
    // next row is null and has the file removed.
    QTest::newRow("empty") << QByteArray("") << QStringList();
    QTest::newRow("no file") << QByteArray() << QStringList();
}

void TestDeviceWatcher::controlFileNames()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, pulled);
    SimulatedCables cables("doccam,webcam");
    QFile file(cables.controlFile());
    if (content.isNull()) {
        QVERIFY(file.remove());
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closed before pulled() reads the file, since written bytes may still sit in QFile's
        // buffer.
        file.close();
    }
    QStringList got = SimulatedCable::pulled().values();
    // The names come from an unordered set, so they are sorted to match the alphabetical lists in
    // the rows.
    got.sort();
    QCOMPARE(got, pulled);
    SimulatedCable::apply();
    // Both models are checked, so a camera that the file does not name must also stay plugged in.
    for (const QString &model : {QStringLiteral("doccam"), QStringLiteral("webcam")})
        QCOMPARE(SimulatedCameraState::of(model).unplugged(), pulled.contains(model));
}

void TestDeviceWatcher::watcherAnnouncesAsUdevWould_data()
{
    QTest::addColumn<bool>("inPlace");
    // A rename puts a new file under the old name, which a watch tied to the old file would miss;
    // rewriting keeps the same file.
    QTest::newRow("file replaced by a rename") << false;
    QTest::newRow("file rewritten in place") << true;
}

void TestDeviceWatcher::watcherAnnouncesAsUdevWould()
{
    QFETCH(bool, inPlace);
    SimulatedCables cables("doccam,webcam");
    auto write = [&](const QByteArray &text) {
        // Skipping empty parts turns an empty text into an empty list, which means nothing is
        // pulled.
        if (!inPlace)
            return CableFile::write(cables.controlFile(), QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts));
        QFile file(cables.controlFile());
        // Truncating briefly leaves an empty file, which reads as nothing pulled. That is harmless
        // here because each "doccam" is written when nothing is pulled. The text reaches the file
        // at the latest when QFile closes on return.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    DeviceWatcher watcher;
    QSignalSpy arrived(&watcher, &DeviceWatcher::deviceArrived);
    QSignalSpy left(&watcher, &DeviceWatcher::deviceLeft);
    // The second round shows that the watcher still follows the file after it was replaced or
    // rewritten. Counts run on: left reaches 1 then 2, and arrived trails it by one until the
    // replug.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(write("doccam"));
        QTRY_COMPARE(left.count(), round + 1);
        QCOMPARE(left.last().at(0).toString(), QStringLiteral("doccam")); // the node its listing names
        // Nothing here calls apply(), so the watcher must have applied the file itself by the time
        // its signal is seen.
        QVERIFY(SimulatedCameraState::of("doccam").unplugged());
        QCOMPARE(arrived.count(), round);
        QVERIFY(write(""));
        QTRY_COMPARE(arrived.count(), round + 1);
        QCOMPARE(arrived.last().at(0).toString(), QStringLiteral("doccam"));
        QVERIFY(!SimulatedCameraState::of("doccam").unplugged());
    }
    // The webcam's cable was never touched: nothing said of it.
    QCOMPARE(left.count() + arrived.count(), 4);
}

void TestDeviceWatcher::udevMonitorOpensOrFailsCleanly()
{
    {
        // Where no udev runs, libudev's monitor opens and stays silent.
        UdevMonitor monitor(QStringLiteral("video4linux"));
        QVERIFY2(monitor.isOpen(), qPrintable(monitor.why()));
        DeviceWatcher watcher;
        QVERIFY(watcher.kernelEventsOpen());
    }
    // Out of descriptors, it cannot open its socket: it says why, and nothing else happens.
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &old), 0);
    // A descriptor gets the lowest free number, and none may reach the limit.
    const int lowestFree = dup(0);
    QVERIFY(lowestFree >= 0);
    close(lowestFree);
    rlimit tight = old;
    // If 0 to 8 are in use, dup() gives 9, and a limit of 9 allows only 0 to 8, so the monitor's
    // socket finds no number. Only the soft limit is lowered; the hard one stays, so the old value
    // can be restored without privileges.
    tight.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto monitor = std::make_unique<UdevMonitor>(QStringLiteral("video4linux"));
    // Restored before any check on the monitor, because a failing QVERIFY returns at once and
    // would leave the process short of descriptors.
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &old), 0);
    QVERIFY(!monitor->isOpen());
    QVERIFY2(!monitor->why().isEmpty(), "no reason given");
    // Destroying a monitor that never opened must do no harm either.
    monitor.reset();
}

QTEST_MAIN(TestDeviceWatcher)
#include "tst_devicewatcher.moc"
