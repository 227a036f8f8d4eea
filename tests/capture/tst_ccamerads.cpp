/*
 * Drives CCameraDS against fake cameras held in memory. A test describes its devices as FakeCamera
 * values, hands them to a Backend and then reads from that backend what was opened, asked and set.
 * The backend is created before the camera object, so it outlives it. Which cameras are listed
 * depends on the HID probe, a static hook shared by all camera objects, so it is set for one test
 * and cleared again; the side channel hook is treated the same way.
 */
#include "capture/cameraselection.h"
#include "capture/ccamerads.h"
#include "fakevideo.h"

#include <QSignalSpy>
#include <QTest>

using namespace FakeVideo;
using video::Property;

namespace {
// Same form as a real listing: usb, the ids, the bus position and the node, joined by #. The ids
// are what make a camera count as the document camera.
const QString DocCamPath = QStringLiteral("usb#vid_eb1a&pid_2581#usb-0000:00:14.0-1#/dev/video0");

// Without a path the camera keeps the default path of FakeCamera, and the tests use such a camera
// as an ordinary webcam.
FakeCamera camera(const QString &name, const QVector<QSize> &sizes, const QString &path = QString())
{
    FakeCamera s;
    s.name = name;
    s.caps = capsOf(sizes);
    if (!path.isEmpty())
        s.path = path;
    return s;
}

// The HID route answers for the duration of a test.
struct HidRouteAnswers
{
    // The answer is captured by value, so the probe does not depend on this object. The destructor
    // clears the static hook, or the next test would inherit the answer.
    explicit HidRouteAnswers(bool answer) { CCameraDS::setHidRouteProbe([answer] { return answer; }); }
    ~HidRouteAnswers() { CCameraDS::setHidRouteProbe(nullptr); }
};
} // namespace

class TestCCameraDS : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constructedClosed();
    void noDeviceSelectsNothing();
    void names();
    void hidRouteListsOnlyTheDocumentCamera_data();
    void hidRouteListsOnlyTheDocumentCamera();
    void cameraKind_data();
    void cameraKind();
    void isListedCamera_data();
    void isListedCamera();
    void selection_data();
    void selection();
    void selectionSkipsUnlistedDevices();
    void openRecordsConnectedSize();
    void openFailures_data();
    void openFailures();
    void setResolutionBeforeOpen();
    void setResolutionReopensSameDevice();
    void sideChannelPairsWithTheOpenCamera();
    void indexesBelongToTheirListing();
    void listResolutions_data();
    void listResolutions();
    void resolutionAt();
    void properties();
    void missingPropertiesFail();
    void fastCaptureHasNoProperties();
    void lostDeviceStopsAndKeepsPicture();
    void callbackObject();
};

void TestCCameraDS::initTestCase()
{
    // No vendor library in these tests: the stand-in is tested on its own.
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
}

void TestCCameraDS::constructedClosed()
{
    Backend backend;
    CCameraDS cam;
    // 555 is the index before any successful open; openFailures checks that a failed open leaves
    // it in place.
    QCOMPARE(cam.currentIndex, 555);
    QCOMPARE(cam.deviceKind, 1);
    QVERIFY(!cam.running);
    QCOMPARE(cam.width(), 0);
    QCOMPARE(cam.height(), 0);
    QVERIFY(!cam.sphcam().loaded());
}

void TestCCameraDS::noDeviceSelectsNothing()
{
    Backend backend;
    CCameraDS cam;
    HidRouteAnswers hid(true);
    QCOMPARE(CCameraDS::cameraCount(), 0);
    // With no camera at all, cameraName reports failure and leaves the buffer alone. That differs
    // from an index past the end of a list that has entries, which names() shows to be a success.
    char buffer[8] = "keep";
    QCOMPARE(CCameraDS::cameraName(0, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("keep"));
    // The probe says yes, but there is no device to go with it, so nothing is chosen and nothing
    // is even opened.
    QVERIFY(!chooseCamera(cam).found());
    QCOMPARE(backend.opens, 0);
}

void TestCCameraDS::names()
{
    Backend backend({camera("Document Camera", {{640, 480}}, DocCamPath),
                     camera("Other Camera", {{640, 480}})});
    QCOMPARE(CCameraDS::cameraCount(), 2);
    char buffer[64] = "untouched";
    QVERIFY(CCameraDS::cameraName(1, buffer, sizeof buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("Other Camera"));
    // Past the end: still a success, the buffer as it was.
    qstrcpy(buffer, "untouched");
    QVERIFY(CCameraDS::cameraName(2, buffer, sizeof buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("untouched"));
    // Cut to the buffer, NUL included.
    char small[6];
    QVERIFY(CCameraDS::cameraName(0, small, sizeof small));
    QCOMPARE(QByteArray(small), QByteArray("Docum"));

    // Only the first camera has the document camera's path. ownCameraName accepts it and refuses
    // the other one, and it also refuses an index past the end, where cameraName reports success.
    QVERIFY(CCameraDS::ownCameraName(0, buffer, sizeof buffer));
    QCOMPARE(QByteArray(buffer), QByteArray("Document Camera"));
    qstrcpy(buffer, "untouched");
    QVERIFY(!CCameraDS::ownCameraName(1, buffer, sizeof buffer));
    QVERIFY(!CCameraDS::ownCameraName(2, buffer, sizeof buffer));
}

void TestCCameraDS::hidRouteListsOnlyTheDocumentCamera_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("probe");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("document"); // the ids name the document camera
    // Listing takes both ids, in lower case, and a probe that answers yes. The rows break one
    // condition at a time.
    QTest::newRow("both ids") << DocCamPath << true << true << true;
    QTest::newRow("both ids, no channel") << DocCamPath << false << false << true;
    QTest::newRow("vendor only") << "usb#vid_eb1a&pid_2580#x#/dev/video0" << true << false << false;
    QTest::newRow("product only") << "usb#vid_eb1b&pid_2581#x#/dev/video0" << true << false << false;
    QTest::newRow("upper case") << "usb#VID_EB1A&PID_2581#x#/dev/video0" << true << false << false;
}

void TestCCameraDS::hidRouteListsOnlyTheDocumentCamera()
{
    QFETCH(QString, path);
    QFETCH(bool, probe);
    QFETCH(bool, listed);
    QFETCH(bool, document);
    Backend backend({camera("Webcam", {{640, 480}}), camera("Doc", {{640, 480}}, path)});
    HidRouteAnswers hid(probe);
    CCameraDS cam;
    QCOMPARE(cam.buildCameraList(), listed ? 1 : 0);
    // The HID route puts Fbs in front of the name, and cameraKind later reads the kind from that
    // tag. The webcam must not appear in any row.
    QCOMPARE(cam.cameraList, listed ? QStringList{"FbsDoc"} : QStringList());

    // The fast-capture window never takes the HID route. Without the vendor library it
    // lists the document camera by the same ids, by bare name, whatever the channel says.
    CCameraDS fast(CaptureVariant::FastCapture);
    QCOMPARE(fast.buildCameraList(), document ? 1 : 0);
    QCOMPARE(fast.cameraList, document ? QStringList{"Doc"} : QStringList());
}

void TestCCameraDS::cameraKind_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // The first entry that contains the name decides, with case respected: Nor in front gives 1,
    // Fbs gives 2, and no match gives 0.
    QTest::newRow("vendor entry") << QStringList{"NorCam A"} << "Cam A" << 1;
    QTest::newRow("hid entry") << QStringList{"FbsDoc Cam"} << "Doc Cam" << 2;
    QTest::newRow("not listed") << QStringList{"FbsDoc Cam"} << "Webcam" << 0;
    QTest::newRow("empty list") << QStringList() << "Doc Cam" << 0;
    QTest::newRow("case differs") << QStringList{"FbsDoc Cam"} << "doc cam" << 0;
    // A partial match is enough: "Doc Cam" is found inside "FbsDoc Cam 2".
    QTest::newRow("part of a name") << QStringList{"FbsDoc Cam 2"} << "Doc Cam" << 2;
    QTest::newRow("first match decides") << QStringList{"NorCam", "FbsCam"} << "Cam" << 1;
    QTest::newRow("first match decides, hid") << QStringList{"FbsCam", "NorCam"} << "Cam" << 2;
}

void TestCCameraDS::cameraKind()
{
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(int, kind);
    Backend backend;
    CCameraDS cam;
    // The list is filled in directly, so the lookup is tested apart from the building of the list,
    // and the backend can stay empty.
    cam.cameraList = list;
    QCOMPARE(cam.cameraKind(name), kind);
}

void TestCCameraDS::isListedCamera_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    // Unlike cameraKind, this lookup wants the whole entry to be equal. It suits the fast-capture
    // list, which holds bare names, and so a tagged entry does not match.
    QTest::newRow("equal") << QStringList{"Cam A", "Cam B"} << "Cam B" << true;
    QTest::newRow("contained only") << QStringList{"Cam AB"} << "Cam A" << false;
    QTest::newRow("case differs") << QStringList{"Cam A"} << "cam a" << false;
    QTest::newRow("tagged") << QStringList{"NorCam A"} << "Cam A" << false;
}

void TestCCameraDS::isListedCamera()
{
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    Backend backend;
    CCameraDS cam(CaptureVariant::FastCapture);
    cam.cameraList = list;
    QCOMPARE(cam.isListedCamera(name), listed);
}

void TestCCameraDS::selection_data()
{
    QTest::addColumn<QVector<QSize>>("firsts"); // each candidate's first capability
    QTest::addColumn<int>("best");
    QTest::addColumn<QSize>("size");
    // A later candidate wins if either side is larger, even with a smaller area: 1280 x 1440 has
    // 1843200 pixels against 2073600 for 1920 x 1080, yet it is chosen.
    QTest::newRow("taller wins") << QVector<QSize>{{1920, 1080}, {1280, 1440}} << 1 << QSize(1280, 1440);
    QTest::newRow("wider wins") << QVector<QSize>{{1280, 1440}, {1920, 1080}} << 1 << QSize(1920, 1080);
    // The comparison is strict, so a tie stays with the candidate found first.
    QTest::newRow("equal keeps first") << QVector<QSize>{{1280, 720}, {1280, 720}} << 0 << QSize(1280, 720);
    QTest::newRow("smaller keeps first") << QVector<QSize>{{2592, 1944}, {640, 480}} << 0 << QSize(2592, 1944);
    QTest::newRow("three") << QVector<QSize>{{640, 480}, {2592, 1944}, {1920, 1080}} << 1 << QSize(2592, 1944);
}

void TestCCameraDS::selection()
{
    QFETCH(QVector<QSize>, firsts);
    QFETCH(int, best);
    QFETCH(QSize, size);
    QVector<FakeCamera> cameras;
    // All candidates share the document camera's path so that all are listed. The small second
    // size shows that only the first capability is compared.
    for (int i = 0; i < firsts.size(); ++i)
        cameras << camera(QStringLiteral("Doc %1").arg(i), {firsts[i], {320, 240}}, DocCamPath);
    Backend backend(cameras);
    HidRouteAnswers hid(true);
    CCameraDS cam;
    const CameraChoice choice = chooseCamera(cam);
    QCOMPARE(choice.index, best);
    QCOMPARE(QSize(choice.width, choice.height), size);
    // 2 is the kind of an entry listed through the HID route, as in cameraKind.
    QCOMPARE(choice.kind, 2);
    // Each candidate was probed at 640 x 480 and closed again.
    QCOMPARE(backend.opens, firsts.size());
    QCOMPARE(backend.last->asked, QSize(640, 480));
    QVERIFY(!cam.running);
}

void TestCCameraDS::selectionSkipsUnlistedDevices()
{
    Backend backend({camera("Big Webcam", {{3840, 2160}}), camera("Doc", {{1600, 1200}}, DocCamPath)});
    HidRouteAnswers hid(true);
    CCameraDS cam;
    const CameraChoice choice = chooseCamera(cam);
    QCOMPARE(choice.index, 1);
    // The webcam has the larger picture but is not in the list, so it is not even probed; the
    // single open was for the document camera.
    QCOMPARE(backend.opens, 1);
    // Without the vendor library the fast-capture window finds the document camera too.
    CCameraDS fast(CaptureVariant::FastCapture);
    const CameraChoice f = chooseCamera(fast);
    QCOMPARE(f.index, 1);
    QCOMPARE(QSize(f.width, f.height), QSize(1600, 1200));
}

void TestCCameraDS::openRecordsConnectedSize()
{
    FakeCamera s = camera("Doc", {{2592, 1944}});
    s.connected = QSize(2592, 1944); // the driver adjusts what was asked
    Backend backend({s});
    CCameraDS cam;
    // What the driver settles on counts, not what was asked: 2500 x 1900 is requested, and both
    // the camera and its session must report 2592 x 1944. Frames would otherwise be read with the
    // wrong size.
    QVERIFY(cam.openCamera(0, 2500, 1900));
    QCOMPARE(backend.last->asked, QSize(2500, 1900));
    QCOMPARE(QSize(cam.width(), cam.height()), QSize(2592, 1944));
    QCOMPARE(QSize(cam.session().width, cam.session().height), QSize(2592, 1944));
    QVERIFY(cam.running);
    QVERIFY(backend.last->streaming);
    QCOMPARE(cam.currentIndex, 0);

    cam.closeCamera();
    QVERIFY(!cam.running);
    QCOMPARE(cam.width(), 0);
    // Closing clears the size but keeps the index of the camera that was open.
    QCOMPARE(cam.currentIndex, 0);
}

void TestCCameraDS::openFailures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("acceptsFormat");
    QTest::addColumn<bool>("starts");
    // Each row lets one step fail, in the order an open goes through them: finding the device,
    // opening it, setting the format, starting the stream. Index 3 is past the single camera.
    QTest::newRow("no such device") << 3 << true << true << true;
    QTest::newRow("cannot be opened") << 0 << false << true << true;
    QTest::newRow("format refused") << 0 << true << false << true;
    QTest::newRow("stream refused") << 0 << true << true << false;
}

void TestCCameraDS::openFailures()
{
    QFETCH(int, index);
    QFETCH(bool, opens);
    QFETCH(bool, acceptsFormat);
    QFETCH(bool, starts);
    FakeCamera s = camera("Doc", {{640, 480}});
    s.opens = opens;
    s.acceptsFormat = acceptsFormat;
    s.starts = starts;
    Backend backend({s});
    CCameraDS cam;
    QVERIFY(!cam.openCamera(index, 640, 480));
    QVERIFY(!cam.running);
    QCOMPARE(cam.currentIndex, 555);
    // Closing after a failed open is allowed and has to cope with a camera that never ran.
    cam.closeCamera();
}

void TestCCameraDS::setResolutionBeforeOpen()
{
    Backend backend({camera("Doc", {{640, 480}})});
    CCameraDS cam;
    // A size change reopens the current camera, and without an earlier open there is none, so it
    // fails before it touches a device.
    QVERIFY(!cam.setResolution(640, 480));
    QCOMPARE(backend.opens, 0);
    QCOMPARE(cam.currentIndex, 555);
    QVERIFY(!cam.running);
}

void TestCCameraDS::setResolutionReopensSameDevice()
{
    Backend backend({camera("A", {{640, 480}}), camera("B", {{1280, 960}})});
    CCameraDS cam;
    // Set before the first open, so the checks at the end cover two opens in a row.
    cam.session().paused = true;
    cam.session().doubleSize = true;
    QVERIFY(cam.openCamera(1, 640, 480));
    QVERIFY(cam.setResolution(1280, 960));
    // One open from openCamera and one from setResolution: a new size means a full reopen of the
    // device.
    QCOMPARE(backend.opens, 2);
    QCOMPARE(backend.last->setup.name, QString("B"));
    QCOMPARE(cam.width(), 1280);
    QCOMPARE(cam.currentIndex, 1);
    // Freeze and double size survive a reopen.
    QVERIFY(cam.session().paused);
    QVERIFY(cam.session().doubleSize);
}

// Two identical document cameras: the side channel is told the USB device of the one
// opened, never of another; the fast-capture window has no side channel to pair.
void TestCCameraDS::sideChannelPairsWithTheOpenCamera()
{
    // The two cameras agree in name and path and differ only in their USB device, so the pairing
    // can only be right if it comes from the device actually opened.
    FakeCamera a = camera("Doc", {{640, 480}}, DocCamPath), b = a;
    a.usbDevice = QStringLiteral("/sys/devices/usb1/1-1");
    b.usbDevice = QStringLiteral("/sys/devices/usb1/1-2");
    Backend backend({a, b});
    QStringList paired;
    // The hook is static and its lambda refers to a local list, so it has to be cleared before
    // this function ends.
    CCameraDS::setSideChannelPairing([&](const QString &usb) { paired << usb; });
    CCameraDS cam;
    cam.pairSideChannel(); // nothing open yet
    QVERIFY(cam.openCamera(1, 640, 480));
    cam.pairSideChannel();
    CCameraDS fast(CaptureVariant::FastCapture);
    QVERIFY(fast.openCamera(0, 640, 480));
    fast.pairSideChannel();
    CCameraDS::setSideChannelPairing(nullptr);
    // Three calls, one entry: the call before the open and the one from the fast-capture camera
    // must not reach the hook.
    QCOMPARE(paired, QStringList{b.usbDevice});
}

// A camera plugged in after the list was built takes a place in front: the index chosen
// from the list still opens the device the list named, and a later reopen too.
void TestCCameraDS::indexesBelongToTheirListing()
{
    FakeCamera a = camera("A", {{640, 480}}), b = camera("B", {{1280, 960}});
    a.node = QStringLiteral("/dev/video0");
    b.node = QStringLiteral("/dev/video2");
    Backend backend({a, b});
    CCameraDS cam;
    cam.buildCameraList();
    // Remembered to prove that the open below works from the list already built.
    const int listings = backend.listings;
    FakeCamera plugged = camera("Plugged", {{320, 240}});
    plugged.node = QStringLiteral("/dev/video4");
    backend.cameras.prepend(plugged);
    // In the backend's order index 1 is now A, as the new camera moved B to 2. The index belongs
    // to the list the camera object built, so B must be opened.
    QVERIFY(cam.openCamera(1, 1280, 960));
    QCOMPARE(backend.last->setup.name, QString("B"));
    QCOMPARE(backend.listings, listings); // opened without listing again
    cam.refreshDevices();                 // another listing, in which B is device 2
    // The reopen goes by the device, not by its place in the newest listing, and the index
    // reported to the caller stays 1.
    QVERIFY(cam.setResolution(640, 480));
    QCOMPARE(backend.last->setup.name, QString("B"));
    QCOMPARE(cam.currentIndex, 1);
}

void TestCCameraDS::listResolutions_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("widest");
    // The result has a quarter as many entries as there are capabilities: 24 give 6 and 12 give 3.
    QTest::newRow("24 capabilities") << 2 << 6 << QSize(2592, 1944);
    QTest::newRow("12 capabilities") << 1 << 3 << QSize(2592, 1944);
}

void TestCCameraDS::listResolutions()
{
    QFETCH(int, formats);
    QFETCH(int, count);
    QFETCH(QSize, widest);
    // The widest size is not first, so the widest search is seen working.
    const QVector<QSize> sizes = {{1600, 1200}, {2592, 1944}, {2048, 1536},
                                  {1280, 960},  {1024, 768},  {640, 480}};
    QVector<quint32> fourccs = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
    // With one format only the first entry remains, which halves the number of capabilities.
    fourccs.resize(formats);
    FakeCamera s = camera("Doc", {});
    s.caps = capsOf(sizes, fourccs);
    Backend backend({s});
    CCameraDS cam;
    QVector<QSize> table;
    // Starts at -1 so that the 0 expected from a closed camera must have been written by the call.
    int n = -1;
    cam.listResolutions(table, n); // closed: nothing
    QCOMPARE(n, 0);
    QVERIFY(table.isEmpty());

    QVERIFY(cam.openCamera(0, 640, 480));
    cam.listResolutions(table, n);
    QCOMPARE(n, count);
    QCOMPARE(table.size(), count);
    // Entry k is taken from capability 2k, because each size fills two neighbouring capabilities.
    // With 12 capabilities the table therefore holds the first three sizes, and 2592 x 1944 is
    // still among them.
    for (int k = 0; k < count; ++k)
        QCOMPARE(table[k], QSize(s.caps[2 * k].width, s.caps[2 * k].height));
    QCOMPARE(QSize(cam.widestWidth, cam.widestHeight), widest);
}

void TestCCameraDS::resolutionAt()
{
    Backend backend({camera("Doc", {{2592, 1944}, {640, 480}})});
    CCameraDS cam;
    // Recognisable start values: a closed camera or an index out of range must leave both
    // untouched.
    int w = 7, h = 9;
    cam.resolutionAt(0, w, h); // closed
    QCOMPARE(QSize(w, h), QSize(7, 9));
    QVERIFY(cam.openCamera(0, 640, 480));
    // The index counts capabilities, not sizes. Two sizes fill four capabilities, so 2 is the
    // first one of 640 x 480 and 4 is already past the end.
    cam.resolutionAt(2, w, h);
    QCOMPARE(QSize(w, h), QSize(640, 480));
    cam.resolutionAt(4, w, h); // past the end
    QCOMPARE(QSize(w, h), QSize(640, 480));
    cam.resolutionAt(-1, w, h);
    QCOMPARE(QSize(w, h), QSize(640, 480));
}

void TestCCameraDS::properties()
{
    FakeCamera s = camera("Doc", {{640, 480}});
    // The first, second and fourth numbers come back as minimum, maximum and default; the getters
    // do not return the third.
    s.props[Property::Brightness] = {0, 255, 1, 128};
    s.props[Property::Exposure] = {3, 2047, 1, 250};
    s.props[Property::Zoom] = {100, 500, 1, 100};
    Backend backend({s});
    CCameraDS cam;
    long min = -1, max = -1, def = -1, value = -1;
    QVERIFY(!cam.getBrightness(min, max, def, value)); // closed
    QVERIFY(!cam.setBrightness(5));
    QVERIFY(cam.openCamera(0, 640, 480));
    // Set on the opened device and different from the default of 100, so the getter is seen to
    // read the current value.
    backend.last->values[Property::Zoom] = 230;

    QVERIFY(cam.getZoom(min, max, def, value));
    QCOMPARE(QVector<long>({min, max, def, value}), QVector<long>({100, 500, 100, 230}));
    QVERIFY(cam.getBrightness(min, max, def, value));
    // The current value is left out because the test has not set one for brightness.
    QCOMPARE(QVector<long>({min, max, def}), QVector<long>({0, 255, 128}));

    QVERIFY(cam.setExposure(400));
    QVERIFY(cam.setZoom(300));
    QVERIFY(cam.setBrightness(10));
    QCOMPARE(backend.last->values[Property::Exposure], 400L);
    QCOMPARE(backend.last->values[Property::Zoom], 300L);
    QCOMPARE(backend.last->values[Property::Brightness], 10L);
}

void TestCCameraDS::missingPropertiesFail()
{
    Backend backend({camera("Plain", {{640, 480}})});
    CCameraDS cam;
    QVERIFY(cam.openCamera(0, 640, 480));
    using Get = bool (CCameraDS::*)(long &, long &, long &, long &);
    using Set = bool (CCameraDS::*)(long);
    // Both tables list the properties in the same order and have eight entries each, the bound of
    // the loop below. A new property has to be added to both and to the bound.
    const Get gets[] = {&CCameraDS::getBrightness, &CCameraDS::getContrast, &CCameraDS::getSaturation,
                        &CCameraDS::getSharpness,  &CCameraDS::getGamma,    &CCameraDS::getExposure,
                        &CCameraDS::getZoom,       &CCameraDS::getFocus};
    const Set sets[] = {&CCameraDS::setBrightness, &CCameraDS::setContrast, &CCameraDS::setSaturation,
                        &CCameraDS::setSharpness,  &CCameraDS::setGamma,    &CCameraDS::setExposure,
                        &CCameraDS::setZoom,       &CCameraDS::setFocus};
    for (int i = 0; i < 8; ++i) {
        // Four different values, so that a failed getter is caught if it writes to or swaps even
        // one of them.
        long min = 11, max = 12, def = 13, value = 14;
        QVERIFY(!(cam.*gets[i])(min, max, def, value));
        QCOMPARE(QVector<long>({min, max, def, value}), QVector<long>({11, 12, 13, 14}));
        QVERIFY(!(cam.*sets[i])(1));
    }
}

void TestCCameraDS::fastCaptureHasNoProperties()
{
    FakeCamera s = camera("Doc", {{640, 480}});
    // The device does offer zoom, so the refusal below comes from the fast-capture variant and not
    // from a missing property.
    s.props[Property::Zoom] = {100, 500, 1, 100};
    Backend backend({s});
    CCameraDS cam(CaptureVariant::FastCapture);
    QVERIFY(cam.openCamera(0, 640, 480));
    long a, b, c, d;
    QVERIFY(!cam.getZoom(a, b, c, d));
    QVERIFY(!cam.setZoom(200));
}

void TestCCameraDS::lostDeviceStopsAndKeepsPicture()
{
    Backend backend({camera("Doc", {{8, 6}})});
    CCameraDS cam;
    QSignalSpy stopped(&cam, &CCameraDS::cameraStopped);
    QVERIFY(cam.openCamera(0, 8, 6));
    // The frame has the size the camera was opened with, as the session reads the bytes by that
    // size.
    backend.last->deliver(solidFrame(8, 6, Qt::red));
    QVERIFY(!cam.deviceLost());
    backend.last->loseDevice();
    // Checked without waiting: the stop is signalled before loseDevice returns.
    QCOMPARE(stopped.count(), 1);
    QVERIFY(cam.deviceLost());
    // The last picture must outlive the device, so that the window has something to show while the
    // camera is away.
    QCOMPARE(cam.session().newestFrame().image.pixelColor(2, 2), QColor(Qt::red));
    // A reopen starts afresh.
    QVERIFY(cam.setResolution(8, 6));
    QVERIFY(!cam.deviceLost());
}

void TestCCameraDS::callbackObject()
{
    Backend backend;
    CCameraDS cam;
    CSampleGrabberCB &cb = cam.callback();
    void *out = nullptr;
    QCOMPARE(cb.QueryInterface(IID_ISampleGrabberCB, &out), S_OK);
    QCOMPARE(out, static_cast<void *>(&cb));
    // Reset before each query, so a pointer left by the previous one cannot pass for a result.
    out = nullptr;
    QCOMPARE(cb.QueryInterface(IID_IUnknown, &out), S_OK);
    QCOMPARE(out, static_cast<void *>(&cb));
    out = nullptr;
    // A fresh random id matches no interface, and the refusal must leave the pointer null.
    QCOMPARE(cb.QueryInterface(QUuid::createUuid(), &out), E_NOINTERFACE);
    QCOMPARE(out, nullptr);
    // Two queries have succeeded by now and AddRef still reports 2, so they do not show in the
    // reported count.
    QCOMPARE(cb.AddRef(), 2ul);
    QCOMPARE(cb.Release(), 1ul);
    QCOMPARE(cb.SampleCB(0.0, nullptr), S_OK);

    QSignalSpy frames(&cb.session, &DSCameraSession::frame_in);
    // A null buffer is turned down whatever its length. The spy is already listening, so the
    // single frame counted at the end shows that this call sent none.
    QCOMPARE(cb.BufferCB(0.0, nullptr, 100), E_POINTER);
    // BufferCB receives only bytes and a length, so the picture's size comes from the session; as
    // no camera is open, the test sets it by hand.
    cb.session.width = 4;
    cb.session.height = 2;
    const QByteArray frame = solidFrame(4, 2, Qt::blue);
    QCOMPARE(cb.BufferCB(0.0, reinterpret_cast<const uchar *>(frame.constData()), frame.size()), S_OK);
    QCOMPARE(cb.lastLength, long(frame.size()));
    QCOMPARE(frames.count(), 1);
}

QTEST_GUILESS_MAIN(TestCCameraDS)
#include "tst_ccamerads.moc"
