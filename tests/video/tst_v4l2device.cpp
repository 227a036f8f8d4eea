/*
 * Drives the V4L2 backend and device through a scripted I/O object instead of the kernel, so that
 * enumeration, format choice, controls, streaming and failures can be checked without a camera;
 * one test lists the real machine. A temporary directory plays sysfs and names the nodes. Tests
 * either build a V4l2Device on the fake directly or open a CCameraDS, which finds the fake through
 * the backend set in the process-wide DeviceRegistry. The usual order is to script formats,
 * intervals, controls or faults first, then open, then compare the fake's counters and write log
 * with the frames and signals that came out.
 */
#include "capture/cameraselection.h"
#include "capture/ccamerads.h"
#include "platform/video/deviceregistry.h"
#include "fakev4l2io.h"
#include "testframes.h"
#include "platform/video/v4l2backend.h"
#include "platform/video/v4l2device.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFrames;
using video::Property;
using video::V4l2Backend;
using video::V4l2Device;

namespace {
// A sysfs tree as the kernel lays it out for USB cameras, and the fake camera behind
// each node: the videoN entries point into the USB interface, whose parent is the USB
// device with its ids.
struct FakeMachine
{
    // Leaves the class directory present but empty. noNodes needs exactly this state, next to a
    // directory that does not exist at all.
    FakeMachine()
    {
        sysfs = dir.path() + "/class";
        dev = dir.path() + "/dev";
        QDir().mkpath(sysfs);
        QDir().mkpath(dev);
    }
    // Lays out node n so that the ids are found one level above the link target: for n = 10,
    // class/video10/device points to devices/usb1/1-10/1-1:1.0, and idVendor lies in
    // devices/usb1/1-10.
    void addNode(int n, const QString &vid, const QString &pid, const FakeV4l2Io::Node &node = {})
    {
        const QString usb = QStringLiteral("%1/devices/usb1/1-%2").arg(dir.path()).arg(n);
        QDir().mkpath(usb + "/1-1:1.0");
        // An empty vendor id leaves both files out; enumeration then expects vid_0000 and pid_0000
        // in the path.
        if (!vid.isEmpty()) {
            // The line break is there because sysfs attributes end in one; a reader has to strip
            // it before the id goes into a device path.
            writeFile(usb + "/idVendor", vid + "\n");
            writeFile(usb + "/idProduct", pid + "\n");
        }
        const QString entry = QStringLiteral("%1/video%2").arg(sysfs).arg(n);
        QDir().mkpath(entry);
        QFile::link(usb + "/1-1:1.0", entry + "/device");
        // No file is created under dev. The node exists only as this key, so removing the key
        // makes the open fail while the sysfs entry stays.
        io.nodes[QFile::encodeName(QStringLiteral("%1/video%2").arg(dev).arg(n))] = node;
    }
    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toLatin1());
    }
    // Deletes the whole tree when the machine is destroyed, so the paths below are valid only as
    // long as this object.
    QTemporaryDir dir;
    QString sysfs, dev;
    // Tests script and inspect this object while devices opened through it are running, so it has
    // to outlive them.
    FakeV4l2Io io;
};

// One document camera: YUYV at two sizes, MJPEG at six, and its controls.
struct DocCamera : FakeMachine
{
    // The base class is constructed before the member, so io, sysfs and dev are ready when they
    // are handed to the backend.
    DocCamera() : backend(io, sysfs, dev)
    {
        addNode(0, "eb1a", "2581");
        // Both formats list the same six sizes, largest first and MJPEG ahead of YUYV. Tests
        // depend on this order: capabilities() indexes into it, removeFirst() leaves YUYV only and
        // removeLast() leaves MJPEG only.
        io.formats = {{V4L2_PIX_FMT_MJPEG, {{2592, 1944}, {2048, 1536}, {1600, 1200}, {1280, 960}, {1024, 768}, {640, 480}}},
                      {V4L2_PIX_FMT_YUYV, {{2592, 1944}, {2048, 1536}, {1600, 1200}, {1280, 960}, {1024, 768}, {640, 480}}}};
        // The format in force before anything is set. It decides the outcome when a size is asked
        // for that no format lists.
        io.current.pixelformat = V4L2_PIX_FMT_YUYV;
        // CCameraDS takes no backend argument, so the registry is the only way these tests steer
        // it to the fake.
        video::DeviceRegistry::instance().setBackends({&backend});
    }
    // A destructor's body runs before its members are destroyed, so the registry drops its pointer
    // while the backend still exists. The tests declare their CCameraDS after the DocCamera, which
    // means the camera is already gone by then.
    ~DocCamera() { video::DeviceRegistry::instance().setBackends({}); }
    V4l2Backend backend;
};
} // namespace

// Qt Test runs initTestCase first and calls each slot ending in _data to fill the table for the
// test of the same name. The class has no fields: every row builds its own fake, so nothing
// carries over between tests except process-wide settings, which have to be put back.
class TestV4l2Device : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noNodes();
    void thisMachine();
    void enumeration();
    void capabilities();
    void stepwiseSizes();
    void formatChoice_data();
    void formatChoice();
    void formatRefused();
    void onlyUndecodableFormats();
    void controls_data();
    void controls();
    void missingAndDisabledControls();
    void manualWritesSwitchAutoOff_data();
    void manualWritesSwitchAutoOff();
    void automaticModeRestored_data();
    void automaticModeRestored();
    void streamsThroughTheSession();
    void badFramesAreDropped();
    void deviceLoss_data();
    void deviceLoss();
    void stopIsPrompt();
    void fastestRateOfTheChosenSize();
    void failuresKeepTheirReason_data();
    void failuresKeepTheirReason();
    void secondCameraStepsDownForBandwidth_data();
    void secondCameraStepsDownForBandwidth();
    void stalledStream_data();
    void stalledStream();
    void oneListingPerSelection();
};

// A path that does not exist keeps an installed libSPHCam from being loaded, so the results do not
// depend on the machine.
void TestV4l2Device::initTestCase()
{
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
}

// An empty class directory and a missing one have to give the same answer, an empty list. Opening
// a node that has gone since it was listed returns null, with the reason left in errno.
void TestV4l2Device::noNodes()
{
    FakeMachine m;
    V4l2Backend backend(m.io, m.sysfs, m.dev);
    QVERIFY(backend.devices().isEmpty());
    video::DeviceInfo gone;
    gone.node = m.dev + "/video0";
    // Cleared first so that the ENOENT below can only come from this open and not from an earlier
    // call.
    errno = 0;
    QVERIFY(!backend.open(gone));
    QCOMPARE(errno, ENOENT);
    V4l2Backend absent(m.io, m.dir.path() + "/nothing", m.dev);
    QVERIFY(absent.devices().isEmpty());
}

// The real enumeration on this machine; without cameras it lists nothing.
void TestV4l2Device::thisMachine()
{
    // Uses the real system calls and the default directories, so the outcome depends on the host
    // and little can be asserted.
    V4l2Backend backend(video::V4l2Io::system());
    const QVector<video::DeviceInfo> devices = backend.devices();
    // Only the missing directory gives a certain count. Where it exists it may hold nodes that are
    // no cameras, so no size is expected.
    if (!QDir("/sys/class/video4linux").exists())
        QCOMPARE(devices.size(), 0);
    for (const video::DeviceInfo &d : devices)
        QVERIFY(d.devicePath.startsWith("usb#vid_"));
}

// Nodes are added as 10, 0, 1, 2, 3 and must come back as 0, 2, 10: sorted by number, where a text
// sort would put video10 before video2. Node 1 drops out because it only captures metadata, node 3
// because it cannot be opened, which leaves three.
void TestV4l2Device::enumeration()
{
    FakeMachine m;
    FakeV4l2Io::Node metadata;
    // UVC cameras can have a second node for metadata. It can stream but has no video capture
    // capability, so streaming alone must not qualify a node.
    metadata.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    FakeV4l2Io::Node other;
    other.card = "Other Camera";
    other.busInfo = "usb-0000:00:14.0-2";
    m.addNode(10, "5a5a", "0001", other);
    m.addNode(0, "eb1a", "2581");
    m.addNode(1, "eb1a", "2581", metadata);
    m.addNode(2, "", "", other); // no USB ids above it
    m.addNode(3, "eb1a", "2581");
    // The sysfs entry remains, so discovery still comes across video3; the failed open has to skip
    // this node without ending the listing.
    m.io.nodes.remove(QFile::encodeName(m.dev + "/video3")); // cannot be opened
    V4l2Backend backend(m.io, m.sysfs, m.dev);
    const QVector<video::DeviceInfo> devices = backend.devices();
    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices[0].friendlyName, QString("Fake UVC Camera"));
    // The path joins the ids, the bus info and the node. Nodes 2 and 10 share their bus info and
    // card name, and the node at the end tells them apart even where the ids would not.
    QCOMPARE(devices[0].devicePath, "usb#vid_eb1a&pid_2581#usb-0000:00:14.0-1#" + m.dev + "/video0");
    QCOMPARE(devices[1].devicePath, "usb#vid_0000&pid_0000#usb-0000:00:14.0-2#" + m.dev + "/video2");
    QCOMPARE(devices[2].devicePath, "usb#vid_5a5a&pid_0001#usb-0000:00:14.0-2#" + m.dev + "/video10");
    QCOMPARE(devices[2].friendlyName, QString("Other Camera"));
    QCOMPARE(m.io.openFds, 0); // discovery leaves nothing open

    QCOMPARE(devices[2].node, m.dev + "/video10");
    auto device = backend.open(devices[2]);
    QVERIFY(device);
    QCOMPARE(m.io.openFds, 1);
    // Destroying the device is what closes its descriptor; there is no separate close call, and
    // the count goes from 1 to 0.
    device.reset();
    QCOMPARE(m.io.openFds, 0);
}

// Looks at one list from two sides: the table of CCameraDS, where each size appears once, and the
// raw records, which keep duplicates and the order of the formats.
void TestV4l2Device::capabilities()
{
    DocCamera cam;
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    // 2 formats x 6 sizes, each twice: 24 records, 6 entries.
    QVector<QSize> table;
    int count = 0;
    camera.listResolutions(table, count);
    QCOMPARE(count, 6);
    QCOMPARE(table.first(), QSize(2592, 1944));
    QCOMPARE(table.last(), QSize(640, 480));
    int w = 0, h = 0;
    // The index counts raw records, not table entries: six MJPEG sizes twice fill 0 to 11, YUYV
    // fills 12 to 23. Record 23 is therefore the second copy of YUYV 640 x 480, and record 12 the
    // first YUYV 2592 x 1944.
    camera.resolutionAt(23, w, h);
    QCOMPARE(QSize(w, h), QSize(640, 480));
    camera.resolutionAt(12, w, h);
    QCOMPARE(QSize(w, h), QSize(2592, 1944));

    // A device of its own on the same node, read while the camera still holds it open, gives the
    // records with their formats.
    V4l2Device device(cam.io, QFile::encodeName(cam.dev + "/video0"));
    const QVector<video::Capability> caps = device.capabilities();
    QCOMPARE(caps.size(), 24);
    QCOMPARE(caps[0], caps[1]);
    QCOMPARE(caps[0].fourcc, quint32(V4L2_PIX_FMT_MJPEG));
    QCOMPARE(caps[12].fourcc, quint32(V4L2_PIX_FMT_YUYV));
}

// A driver may describe its sizes as a range instead of a list. Here the range from 160 x 120 to
// 1920 x 1080 yields only its maximum, doubled like every other size, hence two records.
void TestV4l2Device::stepwiseSizes()
{
    FakeMachine m;
    m.addNode(0, "eb1a", "2581");
    m.io.formats = {{V4L2_PIX_FMT_YUYV, {{1920, 1080}}, true, {160, 120}}};
    V4l2Device device(m.io, QFile::encodeName(m.dev + "/video0"));
    const QVector<video::Capability> caps = device.capabilities();
    QCOMPARE(caps.size(), 2);
    QCOMPARE(QSize(caps[0].width, caps[0].height), QSize(1920, 1080));
}

// Each row gives the formats in the order the driver lists them; formatChoice() offers every one
// at 1280 x 960 and 640 x 480. The chosen format therefore follows from the ranking and the asked
// size, not from differing sizes.
void TestV4l2Device::formatChoice_data()
{
    QTest::addColumn<QVector<quint32>>("offered");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<quint32>("chosen");
    QTest::addColumn<QSize>("connected");
    // YUYV is listed first on purpose: if the first format simply won, the MJPEG row would fail.
    const QVector<quint32> both = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG};
    QTest::newRow("mjpeg preferred") << both << QSize(640, 480) << quint32(V4L2_PIX_FMT_MJPEG) << QSize(640, 480);
    // H.264 comes first and has the size, yet it is passed over because it cannot be decoded here.
    QTest::newRow("only yuyv") << QVector<quint32>{V4L2_PIX_FMT_H264, V4L2_PIX_FMT_YUYV} << QSize(1280, 960)
                               << quint32(V4L2_PIX_FMT_YUYV) << QSize(1280, 960);
    // No format has 1300 x 1000, so the current YUYV is kept although MJPEG is offered, and the
    // driver settles on 1280 x 960.
    QTest::newRow("size adjusted by the driver") << both << QSize(1300, 1000) << quint32(V4L2_PIX_FMT_YUYV)
                                                 << QSize(1280, 960);
    QTest::newRow("nv12 over a converted format")
        << QVector<quint32>{V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_NV12} << QSize(640, 480) << quint32(V4L2_PIX_FMT_NV12)
        << QSize(640, 480);
}

// setFormat() succeeds even when the driver changes the size, so callers have to read
// connectedSize() afterwards instead of relying on what they asked for.
void TestV4l2Device::formatChoice()
{
    QFETCH(QVector<quint32>, offered);
    QFETCH(QSize, asked);
    QFETCH(quint32, chosen);
    QFETCH(QSize, connected);
    FakeMachine m;
    m.addNode(0, "eb1a", "2581");
    for (quint32 f : offered)
        m.io.formats.append({f, {{1280, 960}, {640, 480}}});
    m.io.current.pixelformat = V4L2_PIX_FMT_YUYV; // the current format wins when no format has the size
    V4l2Device device(m.io, QFile::encodeName(m.dev + "/video0"));
    QVERIFY(device.setFormat(asked.width(), asked.height()));
    QCOMPARE(device.pixelFormat(), chosen);
    QCOMPARE(device.connectedSize(), connected);
}

// When the driver rejects the format, the open as a whole has to fail and must not leave the
// camera marked as running.
void TestV4l2Device::formatRefused()
{
    DocCamera cam;
    cam.io.refuseSetFormat = true;
    CCameraDS camera;
    QVERIFY(!camera.openCamera(0, 640, 480));
    QVERIFY(!camera.running);
}

// The asked size is listed and H.264 is already the current format, so neither the match by size
// nor the fallback to the current format may accept it.
void TestV4l2Device::onlyUndecodableFormats()
{
    FakeMachine m;
    m.addNode(0, "eb1a", "2581");
    m.io.formats = {{V4L2_PIX_FMT_H264, {{1920, 1080}}}};
    m.io.current.pixelformat = V4L2_PIX_FMT_H264;
    V4l2Device device(m.io, QFile::encodeName(m.dev + "/video0"));
    QVERIFY(!device.setFormat(1920, 1080));
}

// The casts are required: Qt Test checks that each value streamed into a row has exactly the
// column's type. The property travels as an int and is cast back in the test.
void TestV4l2Device::controls_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<quint32>("cid");
    QTest::newRow("brightness") << int(Property::Brightness) << quint32(V4L2_CID_BRIGHTNESS);
    QTest::newRow("contrast") << int(Property::Contrast) << quint32(V4L2_CID_CONTRAST);
    QTest::newRow("saturation") << int(Property::Saturation) << quint32(V4L2_CID_SATURATION);
    QTest::newRow("sharpness") << int(Property::Sharpness) << quint32(V4L2_CID_SHARPNESS);
    QTest::newRow("gamma") << int(Property::Gamma) << quint32(V4L2_CID_GAMMA);
    QTest::newRow("exposure") << int(Property::Exposure) << quint32(V4L2_CID_EXPOSURE_ABSOLUTE);
    QTest::newRow("zoom") << int(Property::Zoom) << quint32(V4L2_CID_ZOOM_ABSOLUTE);
    QTest::newRow("focus") << int(Property::Focus) << quint32(V4L2_CID_FOCUS_ABSOLUTE);
}

void TestV4l2Device::controls()
{
    QFETCH(int, property);
    QFETCH(quint32, cid);
    DocCamera cam;
    // The arguments are minimum, maximum, step, default and current value. All differ, so a
    // swapped pair in getProperty() shows up in the comparison.
    cam.io.addControl(cid, -64, 300, 2, 17, 42);
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    long min = 0, max = 0, def = 0, value = 0;
    QVERIFY(camera.getProperty(Property(property), min, max, def, value));
    QCOMPARE(QVector<long>({min, max, def, value}), QVector<long>({-64, 300, 17, 42}));
    // From -64 in steps of 2 only even values lie on the grid, so 99 is off it. It still has to
    // reach the driver unchanged, without rounding on the way.
    QVERIFY(camera.setProperty(Property(property), 99));
    QCOMPARE(cam.io.values[cid], 99);
    QCOMPARE(cam.io.writes.last(), qMakePair(cid, 99));
}

// Zoom exists but is flagged disabled, focus does not exist at all; callers see the same failure
// for both.
void TestV4l2Device::missingAndDisabledControls()
{
    DocCamera cam;
    cam.io.addControl(V4L2_CID_ZOOM_ABSOLUTE, 100, 500, 1, 100, 100, V4L2_CTRL_FLAG_DISABLED);
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    // Distinct start values show that a failed query leaves the caller's variables untouched.
    long min = 5, max = 6, def = 7, value = 8;
    QVERIFY(!camera.getZoom(min, max, def, value));
    QVERIFY(!camera.getFocus(min, max, def, value));
    QCOMPARE(QVector<long>({min, max, def, value}), QVector<long>({5, 6, 7, 8}));
    QVERIFY(!camera.setFocus(10));
}

// Manual is a different number for each control: exposure uses a menu in which
// V4L2_EXPOSURE_MANUAL is 1 and 0 means fully automatic, while focus is a switch with 0 for off. A
// shared "write 0" would turn automatic exposure on.
void TestV4l2Device::manualWritesSwitchAutoOff_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<quint32>("cid");
    QTest::addColumn<quint32>("autoCid");
    QTest::addColumn<int>("autoOn");
    QTest::addColumn<int>("manual");
    QTest::newRow("exposure, aperture priority") << int(Property::Exposure) << quint32(V4L2_CID_EXPOSURE_ABSOLUTE)
                                                 << quint32(V4L2_CID_EXPOSURE_AUTO) << int(V4L2_EXPOSURE_APERTURE_PRIORITY)
                                                 << int(V4L2_EXPOSURE_MANUAL);
    QTest::newRow("focus, continuous") << int(Property::Focus) << quint32(V4L2_CID_FOCUS_ABSOLUTE)
                                       << quint32(V4L2_CID_FOCUS_AUTO) << 1 << 0;
}

// The camera ignores (uvcvideo refuses) a manual value while the automatic mode is on:
// the write switches the automatic mode off first, then writes the value.
void TestV4l2Device::manualWritesSwitchAutoOff()
{
    QFETCH(int, property);
    QFETCH(quint32, cid);
    QFETCH(quint32, autoCid);
    QFETCH(int, autoOn);
    QFETCH(int, manual);
    DocCamera cam;
    cam.io.addControl(cid, 0, 1000, 1, 100, 100);
    cam.io.addControl(autoCid, 0, 3, 1, autoOn, autoOn);
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    QVERIFY(camera.setProperty(Property(property), 250));
    // Comparing the whole log checks the order as well: the automatic mode has to go off before
    // the value is written.
    QCOMPARE(cam.io.writes, (QVector<QPair<quint32, qint32>>{{autoCid, manual}, {cid, 250}}));
    // Already manual: only the value is written.
    QVERIFY(camera.setProperty(Property(property), 260));
    // Two writes from the first call and one from the second make 3; the mode is not switched off
    // again when it is already manual.
    QCOMPARE(cam.io.writes.size(), 3);
    QCOMPARE(cam.io.values[cid], 260);
}

void TestV4l2Device::automaticModeRestored_data()
{
    using Writes = QVector<QPair<quint32, qint32>>;
    QTest::addColumn<int>("property");
    QTest::addColumn<quint32>("autoCid"); // 0: the camera has no automatic control
    QTest::addColumn<QVector<quint32>>("menu"); // empty: a switch, not a menu
    QTest::addColumn<Writes>("writes");
    const quint32 exposure = V4L2_CID_EXPOSURE_AUTO;
    const QVector<quint32> manualAndAperture = {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY};
    QTest::newRow("exposure: manual and aperture priority")
        << int(Property::Exposure) << exposure << manualAndAperture
        << Writes{{exposure, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    // With every mode on offer, full automatic wins over aperture priority.
    QTest::newRow("exposure: every mode") << int(Property::Exposure) << exposure
                                          << QVector<quint32>{0, 1, 2, 3}
                                          << Writes{{exposure, V4L2_EXPOSURE_AUTO}};
    // A menu with nothing but manual has no mode to go back to, so nothing is written and the call
    // reports false.
    QTest::newRow("exposure: manual only") << int(Property::Exposure) << exposure
                                           << QVector<quint32>{V4L2_EXPOSURE_MANUAL} << Writes{};
    QTest::newRow("exposure: no automatic control") << int(Property::Exposure) << 0u
                                                    << QVector<quint32>{} << Writes{};
    QTest::newRow("focus switch") << int(Property::Focus) << quint32(V4L2_CID_FOCUS_AUTO)
                                  << QVector<quint32>{} << Writes{{V4L2_CID_FOCUS_AUTO, 1}};
    QTest::newRow("brightness has none") << int(Property::Brightness) << 0u << QVector<quint32>{}
                                         << Writes{};
}

// A refresh gives the camera its automatic mode back instead of a manual value that
// would stay behind for every program (uvcvideo keeps controls after close).
void TestV4l2Device::automaticModeRestored()
{
    using Writes = QVector<QPair<quint32, qint32>>;
    QFETCH(int, property);
    QFETCH(quint32, autoCid);
    QFETCH(QVector<quint32>, menu);
    QFETCH(Writes, writes);
    DocCamera cam;
    // Either way the control starts in manual, as the menu's current entry or as a switch at 0, so
    // a restored mode always shows up as a write.
    if (autoCid && !menu.isEmpty())
        cam.io.addMenu(autoCid, menu, V4L2_EXPOSURE_MANUAL);
    else if (autoCid)
        cam.io.addControl(autoCid, 0, 1, 1, 1, 0);
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    // The return value tells whether there was an automatic mode to restore, so it is true exactly
    // in the rows that expect a write.
    QCOMPARE(camera.setAutomatic(Property(property)), !writes.isEmpty());
    QCOMPARE(cam.io.writes, writes);
}

// Follows frames from the fake's queue through decoding to the session's newest image, first as
// JPEG, then as YUYV after a change of resolution. Delivery is asynchronous, so each push is
// followed by a timed wait that keeps the event loop running.
void TestV4l2Device::streamsThroughTheSession()
{
    DocCamera cam;
    CCameraDS camera;
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QVERIFY(camera.openCamera(0, 640, 480));
    // Opening the camera already starts the stream; there is no separate start call.
    QCOMPARE(cam.io.streamOns, 1);
    const QImage page = markedPage(640, 480);
    cam.io.pushFrame(encodeJpeg(page));
    QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 1, 3000);
    const QImage got = camera.session().newestFrame().image;
    QCOMPARE(got.size(), QSize(640, 480));
    // Three differently coloured corners reveal a mirrored picture or swapped colour channels.
    // near() allows for the losses of JPEG.
    for (int corner = 0; corner < 3; ++corner)
        QVERIFY(near(got.pixelColor(markCentre(640, 480, corner)), corner == 0 ? Qt::red : corner == 1 ? Qt::green : Qt::blue));

    // YUYV after a reopen, since S_FMT needs the buffers gone first.
    cam.io.formats.removeFirst();
    QVERIFY(camera.setResolution(1280, 960));
    cam.io.pushFrame(toYuyv(markedPage(1280, 960)));
    QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 2, 3000);
    QVERIFY(near(camera.session().newestFrame().image.pixelColor(markCentre(1280, 960, 1)), Qt::green));
}

// Two faulty frames come before a good one. Exactly one picture may arrive, and the faults must
// not count as the loss of the camera.
void TestV4l2Device::badFramesAreDropped()
{
    DocCamera cam;
    cam.io.formats.removeFirst(); // YUYV only
    CCameraDS camera;
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QVERIFY(camera.openCamera(0, 64, 48));
    QCOMPARE(camera.width(), 640); // the smallest size offered
    const QByteArray good = toYuyv(markedPage(640, 480));
    cam.io.pushFrame(good.left(good.size() / 2));     // short
    cam.io.pushFrame(good, V4L2_BUF_FLAG_ERROR);        // flagged by the driver
    cam.io.pushFrame(good);
    // Waits until the fake's queue is empty, so that the faulty frames have really been taken
    // before the pictures are counted.
    QTRY_COMPARE_WITH_TIMEOUT(cam.io.framesWaiting(), 0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 1, 3000);
    // Leaves time for a wrongly accepted frame to turn up late; without the pause the count could
    // be checked too early to notice it.
    QTest::qWait(50);
    QCOMPARE(frames.count(), 1);
    QVERIFY(!camera.deviceLost());
}

// An unplugged camera can show itself as an error from poll or as a failed dequeue with ENODEV or
// EIO. Each has to end in the same state.
void TestV4l2Device::deviceLoss_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("POLLERR") << int(FakeV4l2Io::Loss::PollError);
    QTest::newRow("ENODEV") << int(FakeV4l2Io::Loss::DequeueNoDevice);
    QTest::newRow("EIO") << int(FakeV4l2Io::Loss::DequeueIoError);
}

void TestV4l2Device::deviceLoss()
{
    QFETCH(int, how);
    DocCamera cam;
    CCameraDS camera;
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QSignalSpy stopped(&camera, &CCameraDS::cameraStopped);
    QVERIFY(camera.openCamera(0, 640, 480));
    // One good frame before the loss gives the session a picture, which must still be available
    // after the camera has gone.
    cam.io.pushFrame(encodeJpeg(markedPage(640, 480)));
    QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 1, 3000);
    cam.io.unplug(FakeV4l2Io::Loss(how));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 3000);
    QVERIFY(camera.deviceLost());
    QVERIFY(near(camera.session().newestFrame().image.pixelColor(markCentre(640, 480, 0)), Qt::red));
    QElapsedTimer t;
    t.start();
    camera.closeCamera(); // the worker has ended: nothing to wait for
    QVERIFY(t.elapsed() < 200);
    QCOMPARE(cam.io.openFds, 0);
}

// The stop reaches the worker through the eventfd in its poll, not after the timeout.
void TestV4l2Device::stopIsPrompt()
{
    DocCamera cam;
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 640, 480));
    // Lets the worker reach its poll, so that the stop has to wake it there.
    QTest::qWait(20);
    QElapsedTimer t;
    t.start();
    camera.closeCamera();
    // A stop that sat out the poll, begun only some 20 ms earlier, would take nearly the whole
    // timeout; half of it separates the two cases.
    QVERIFY2(t.elapsed() < V4l2Device::PollTimeoutMs / 2, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!camera.running);
    QCOMPARE(cam.io.openFds, 0);
}

namespace {
// V4L2 gives intervals in seconds per frame, so {1, 30} means 30 frames a second and the smallest
// fraction is the fastest rate.
const QVector<v4l2_fract> Rates = {{1, 30}, {1, 15}, {1, 5}};
}

// S_FMT leaves the camera at its default, slowest interval: the fastest one offered for
// the agreed size is set after it.
void TestV4l2Device::fastestRateOfTheChosenSize()
{
    DocCamera cam;
    // The fastest interval stands in the middle, so taking simply the first or the last one would
    // fail.
    cam.io.intervals = {{1, 5}, {1, 30}, {1, 15}};
    CCameraDS camera;
    QVERIFY(camera.openCamera(0, 1280, 960));
    QCOMPARE(cam.io.interval.numerator, 1u);
    QCOMPARE(cam.io.interval.denominator, 30u);

    // A camera without rate control streams all the same.
    cam.io.intervals.clear();
    QVERIFY(camera.setResolution(640, 480));
    QVERIFY(camera.running);
}

// A bandwidth of 0 means no limit. With 1,000,000 bytes a second even 640 x 480 at 5 frames is too
// much: 640 x 480 x 3 x 5 = 4,608,000.
void TestV4l2Device::failuresKeepTheirReason_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<quint64>("bandwidth");
    QTest::addColumn<int>("error");
    QTest::newRow("another program holds the camera") << true << quint64(0) << int(EBUSY);
    QTest::newRow("too little USB bandwidth") << false << quint64(1000000) << int(ENOSPC);
}

// Why a camera could not start reaches the caller, and the user, as what it was.
void TestV4l2Device::failuresKeepTheirReason()
{
    QFETCH(bool, busy);
    QFETCH(quint64, bandwidth);
    QFETCH(int, error);
    DocCamera cam;
    cam.io.intervals = Rates;
    cam.io.busy = busy;
    cam.io.bandwidth = bandwidth;
    CCameraDS camera;
    QVERIFY(!camera.openCamera(0, 640, 480));
    QCOMPARE(camera.lastError(), error);
    QVERIFY(!CCameraDS::failureReason(camera.lastError()).isEmpty());
    QCOMPARE(cam.io.openFds, 1); // left for closeCamera, as every failed open
    camera.closeCamera();
    QCOMPARE(cam.io.openFds, 0);

    // The same object has to open once the obstacle is gone, and the old error must not linger in
    // lastError().
    cam.io.busy = false;
    cam.io.bandwidth = 0;
    QVERIFY(camera.openCamera(0, 640, 480));
    QCOMPARE(camera.lastError(), 0);
}

void TestV4l2Device::secondCameraStepsDownForBandwidth_data()
{
    // MJPEG frames of the fake take w x h x 3 bytes; 1280 x 960 needs 110, 55 or 18 MB/s
    // at 30, 15 or 5 frames a second, 1024 x 768 needs 71, 35 or 12.
    QTest::addColumn<quint64>("bandwidth");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fps"); // 0: no start
    // 60,000,000 is below the 110,592,000 needed at 30 frames and above the 55,296,000 at 15, so
    // the rate drops and the size is kept.
    QTest::newRow("a lower rate fits") << quint64(60000000) << true << QSize(1280, 960) << 15;
    // At 1280 x 960 even 5 frames a second need 18,432,000. The next size starts again from the
    // fastest rate and first fits at 5, with 11,796,480.
    QTest::newRow("then a smaller size") << quint64(15000000) << true << QSize(1024, 768) << 5;
    QTest::newRow("nothing fits") << quint64(1000000) << true << QSize() << 0;
    // The limit is that of the first row; only the flag differs, so the failure is down to the
    // missing fallback.
    QTest::newRow("the main camera does not step down") << quint64(60000000) << false << QSize() << 0;
}

void TestV4l2Device::secondCameraStepsDownForBandwidth()
{
    QFETCH(quint64, bandwidth);
    QFETCH(bool, fallback);
    QFETCH(QSize, size);
    QFETCH(int, fps);
    DocCamera cam;
    // The figures in the table hold for MJPEG frames, so YUYV must not be there as a way out.
    cam.io.formats.removeLast(); // MJPEG only
    cam.io.intervals = Rates;
    cam.io.bandwidth = bandwidth;
    CCameraDS camera;
    // Has to be set before the open, because the stepping down happens inside openCamera().
    camera.bandwidthFallback = fallback;
    QCOMPARE(camera.openCamera(0, 1280, 960), fps > 0);
    if (fps == 0) {
        // When the search ends without a fit, the caller still learns that bandwidth was the
        // cause.
        QCOMPARE(camera.lastError(), int(ENOSPC));
        return;
    }
    QCOMPARE(QSize(camera.width(), camera.height()), size);
    QCOMPARE(cam.io.interval.denominator / cam.io.interval.numerator, quint32(fps));
    QVERIFY(camera.running);
}

void TestV4l2Device::stalledStream_data()
{
    QTest::addColumn<bool>("heals");
    QTest::newRow("a restart brings it back") << true;
    QTest::newRow("it stays silent") << false;
}

// A stream that stops completing transfers, with poll silent, is restarted once after
// about ten frame periods (at least two seconds); if that brings nothing, the camera is
// reported lost.
void TestV4l2Device::stalledStream()
{
    QFETCH(bool, heals);
    DocCamera cam;
    // At 30 frames a second ten periods are only about 333 ms, so the minimum of two seconds
    // applies, and the test can compare with MinStallMs.
    cam.io.intervals = Rates;
    CCameraDS camera;
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QSignalSpy stopped(&camera, &CCameraDS::cameraStopped);
    QVERIFY(camera.openCamera(0, 640, 480));
    const QByteArray frame = encodeJpeg(markedPage(640, 480));
    cam.io.pushFrame(frame);
    QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 1, 3000);
    QElapsedTimer silent;
    silent.start();
    cam.io.stall(heals);
    // This frame is queued after the stall began, so it arrives only if the restart brings the
    // stream back.
    cam.io.pushFrame(frame);
    QTRY_COMPARE_WITH_TIMEOUT(cam.io.streamOffs, 1, 4000);
    // The clock starts when the test has seen the first frame, a little after the worker took it,
    // so the measured silence can be slightly shorter than the real one.
    QVERIFY(silent.elapsed() >= V4l2Device::MinStallMs - 50);
    // One start from the open and one from the restart.
    QCOMPARE(cam.io.streamOns, 2);
    if (heals) {
        QTRY_COMPARE_WITH_TIMEOUT(frames.count(), 2, 3000);
        QCOMPARE(stopped.count(), 0);
        QVERIFY(!camera.deviceLost());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 4000);
        QVERIFY(camera.deviceLost());
        QCOMPARE(cam.io.streamOns, 2); // restarted once only
    }
}

// The device list, the selection over it and the opens of the candidates take one
// listing: each node is opened once to be listed, and each candidate once to be probed.
void TestV4l2Device::oneListingPerSelection()
{
    DocCamera cam;
    cam.addNode(1, "eb1a", "2581");
    cam.addNode(2, "eb1a", "2581");
    // Fixes the answer of the HID probe, so the choice does not depend on the machine's hardware.
    // The probe is static and applies to every camera.
    CCameraDS::setHidRouteProbe([] { return true; });
    CCameraDS camera;
    cam.io.opens = 0;
    const CameraChoice choice = chooseCamera(camera);
    // Removed before the first check, since a failing QVERIFY returns at once and would leave the
    // probe in place for later tests.
    CCameraDS::setHidRouteProbe(nullptr);
    QVERIFY(choice.found());
    QCOMPARE(camera.cameraList.size(), 3);
    // Three opens to list and three to probe; one more listing in between would make it 9.
    QCOMPARE(cam.io.opens, 3 + 3);
}

// Only a core event loop is needed; decoding into QImage works without a display.
QTEST_GUILESS_MAIN(TestV4l2Device)
#include "tst_v4l2device.moc"
