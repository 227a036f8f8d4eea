#include "capture/cameraselection.h"
#include "capture/ccamerads.h"
#include "fakevideo.h"

#include <QLibrary>
#include <QTest>

using namespace FakeVideo;

namespace {
// The stand-in's own counters, reached through its test entry points.
struct StandIn
{
    StandIn() : lib(QStringLiteral("SPHCam"))
    {
        // A library is loaded once per process, so these counters are the ones that calls through
        // SPHCamBinding move. resolve gives null for a symbol it cannot find, which ready()
        // reports before anything is called.
        lib.load();
        reset = reinterpret_cast<void (*)()>(lib.resolve("SPHCamStandin_Reset"));
        opens = reinterpret_cast<int (*)()>(lib.resolve("SPHCamStandin_Opens"));
        closes = reinterpret_cast<int (*)()>(lib.resolve("SPHCamStandin_Closes"));
        lastIoCode = reinterpret_cast<int (*)()>(lib.resolve("SPHCamStandin_LastIoCode"));
        lastIoName = reinterpret_cast<const char *(*)()>(lib.resolve("SPHCamStandin_LastIoName"));
    }
    bool ready() const { return reset && opens && closes && lastIoCode && lastIoName; }
    QLibrary lib;
    void (*reset)() = nullptr;
    int (*opens)() = nullptr;
    int (*closes)() = nullptr;
    int (*lastIoCode)() = nullptr;
    const char *(*lastIoName)() = nullptr;
};

void vendorDevices(const char *names, const char *refused = "")
{
    // Names are separated by semicolons. Both variables are written on each call, so a refusal set
    // by an earlier test is replaced.
    qputenv("SPHCAM_STANDIN_DEVICES", names);
    qputenv("SPHCAM_STANDIN_REFUSE", refused);
}

FakeCamera named(const QString &name, QSize first, const QString &path = QString())
{
    FakeCamera s;
    s.name = name;
    s.caps = capsOf({first});
    // Without a path the FakeCamera keeps its own default. A test passes one to give the camera
    // the USB ids of a document camera.
    if (!path.isEmpty())
        s.path = path;
    return s;
}
} // namespace

class TestSPHCam : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bindsByStandardSearch();
    void incompleteOrMissingLibraryIsAbsent_data();
    void incompleteOrMissingLibraryIsAbsent();
    void fastCaptureListWithAndWithoutLibrary_data();
    void fastCaptureListWithAndWithoutLibrary();
    void viewerListsVendorCamerasAndKeepsThemOpen();
    void vendorRouteHidesHidRoute();
    void emptyVendorListFallsBackToHid();
    void fastCaptureListsBareNamesAndCloses();
    void selectionThroughVendorRoute();
    void commandsGoToCurrentDevice();

private:
    StandIn m_standIn;
    // Counts how often the HID route was asked for; 0 shows that a list was built without it.
    int m_probes = 0;
};

void TestSPHCam::init()
{
    // This check comes first because reset is called through a resolved pointer. If it fails, Qt
    // Test skips the test function as well.
    QVERIFY2(m_standIn.ready(), "the stand-in is found through LD_LIBRARY_PATH");
    m_standIn.reset();
    // Some tests point the binding at another library, so the name is set back before each one.
    SPHCamBinding::setLibraryName(QStringLiteral("SPHCam"));
    m_probes = 0;
    CCameraDS::setHidRouteProbe([this] {
        ++m_probes;
        return true;
    });
}

void TestSPHCam::cleanup()
{
    // The probe captures this object and counts into it, so it is not left installed after a test.
    CCameraDS::setHidRouteProbe(nullptr);
}

void TestSPHCam::bindsByStandardSearch()
{
    SPHCamBinding binding;
    QVERIFY(binding.load());
    QVERIFY(binding.loaded());
    QVERIFY(binding.SPHCam_GetDeviceList && binding.SPHCam_OpenDevice && binding.SPHCam_CloseDevice
            && binding.SPHCam_DeviceIOCtrl);
    binding.unload();
    QVERIFY(!binding.loaded());
    // Unloading clears the entry points too, so a caller can test the pointer itself before using
    // it.
    QVERIFY(!binding.SPHCam_OpenDevice);
}

void TestSPHCam::incompleteOrMissingLibraryIsAbsent_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("one entry point missing") << QString(TOLVANE_SPHCAM_INCOMPLETE);
    QTest::newRow("no library") << QString("/nonexistent/libSPHCam.so");
}

void TestSPHCam::incompleteOrMissingLibraryIsAbsent()
{
    QFETCH(QString, library);
    // The name has to be set before the CCameraDS is built, since its binding is already settled
    // when the checks below begin.
    SPHCamBinding::setLibraryName(library);
    vendorDevices("Vendor Cam");
    Backend backend({named("Vendor Cam", {640, 480})});
    CCameraDS cam;
    QVERIFY(!cam.sphcam().loaded());
    // Binding is all or nothing: with just one entry point missing, the others are not offered
    // either.
    QVERIFY(!cam.sphcam().SPHCam_GetDeviceList);
    // The viewer falls back to the HID route; the fast-capture window lists the document
    // cameras in the library's place: none here.
    QCOMPARE(cam.buildCameraList(), 0);
    QCOMPARE(m_probes, 1);
    CCameraDS fast(CaptureVariant::FastCapture);
    QCOMPARE(fast.buildCameraList(), 0);
    QVERIFY(!chooseCamera(fast).found());
}

// The fast-capture window's two lists: with the library, only its cameras (a document
// camera the library does not name stays out); without it, the document cameras by their
// USB ids and bare names, never another camera.
void TestSPHCam::fastCaptureListWithAndWithoutLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("chosen");
    // The last column is the place among the backend's devices, not in the list: without the
    // library the list holds only Doc, yet the index is 1.
    QTest::newRow("library") << QString("SPHCam") << QStringList{"Webcam"} << 0;
    QTest::newRow("no library") << QString("/nonexistent/libSPHCam.so") << QStringList{"Doc"} << 1;
}

void TestSPHCam::fastCaptureListWithAndWithoutLibrary()
{
    QFETCH(QString, library);
    QFETCH(QStringList, list);
    QFETCH(int, chosen);
    SPHCamBinding::setLibraryName(library);
    vendorDevices("Webcam");
    Backend backend({named("Webcam", {1280, 720}),
                     named("Doc", {2592, 1944}, "usb#vid_eb1a&pid_2581#x#/dev/video1")});
    CCameraDS fast(CaptureVariant::FastCapture);
    QCOMPARE(fast.buildCameraList(), list.size());
    QCOMPARE(fast.cameraList, list);
    QCOMPARE(chooseCamera(fast).index, chosen);
    // This variant does not ask for the HID route in either row, not even when the library is
    // missing.
    QCOMPARE(m_probes, 0);
}

void TestSPHCam::viewerListsVendorCamerasAndKeepsThemOpen()
{
    vendorDevices("Cam A;Cam B;Cam C", "Cam C");
    Backend backend;
    CCameraDS cam;
    QVERIFY(cam.sphcam().loaded());
    QCOMPARE(cam.buildCameraList(), 2);
    QCOMPARE(cam.cameraList, (QStringList{"NorCam A", "NorCam B"}));
    // Cam C is named by the library but refuses to open, so it is neither counted nor listed. The
    // viewer leaves the other two open.
    QCOMPARE(m_standIn.opens(), 2);
    QCOMPARE(m_standIn.closes(), 0);
    QCOMPARE(cam.currentVendorDevice().name(), QString("Cam B"));
    // The kind is looked up by the bare name, without the Nor prefix of the list. The refused
    // camera gets 0, as one not known.
    QCOMPARE(cam.cameraKind("Cam A"), 1);
    QCOMPARE(cam.cameraKind("Cam C"), 0);
}

void TestSPHCam::vendorRouteHidesHidRoute()
{
    vendorDevices("Vendor Cam");
    Backend backend({named("Doc", {640, 480}, "usb#vid_eb1a&pid_2581#x#/dev/video0")});
    CCameraDS cam;
    // A single camera opened through the library is enough to leave out the document camera,
    // although the backend offers it.
    QCOMPARE(cam.buildCameraList(), 1);
    QCOMPARE(cam.cameraList, QStringList{"NorVendor Cam"});
    QCOMPARE(m_probes, 0);
}

void TestSPHCam::emptyVendorListFallsBackToHid()
{
    vendorDevices("Refused", "Refused"); // the library lists a camera that will not open
    Backend backend({named("Doc", {640, 480}, "usb#vid_eb1a&pid_2581#x#/dev/video0")});
    CCameraDS cam;
    // What counts is how many cameras opened, not how many the library names: one named and none
    // opened still leads to the HID route.
    QCOMPARE(cam.buildCameraList(), 1);
    QCOMPARE(cam.cameraList, QStringList{"FbsDoc"});
    QCOMPARE(m_probes, 1);
}

void TestSPHCam::fastCaptureListsBareNamesAndCloses()
{
    vendorDevices("Cam A;Cam B");
    Backend backend;
    CCameraDS cam(CaptureVariant::FastCapture);
    QCOMPARE(cam.buildCameraList(), 2);
    QCOMPARE(cam.cameraList, (QStringList{"Cam A", "Cam B"}));
    QCOMPARE(m_standIn.opens(), 2);
    // Each camera is opened to see that it works and then closed again, where the viewer would
    // keep it open.
    QCOMPARE(m_standIn.closes(), 2);
    QVERIFY(cam.isListedCamera("Cam B"));
    QCOMPARE(m_probes, 0);
}

// A camera the vendor library knows by name is chosen with kind 1 in the viewer and
// found by the fast-capture window.
void TestSPHCam::selectionThroughVendorRoute()
{
    vendorDevices("Webcam Two");
    Backend backend({named("Webcam One", {1920, 1080}), named("Webcam Two", {1280, 720})});
    CCameraDS viewer;
    const CameraChoice v = chooseCamera(viewer);
    // The library's list has this camera at 0, the backend at 1; the two are matched by name and
    // the backend's place is returned. Webcam One comes first and is larger, but the library does
    // not name it.
    QCOMPARE(v.index, 1);
    QCOMPARE(v.kind, 1);
    CCameraDS fast(CaptureVariant::FastCapture);
    const CameraChoice f = chooseCamera(fast);
    QCOMPARE(f.index, 1);
    QCOMPARE(QSize(f.width, f.height), QSize(1280, 720));
}

// What the autofocus command of the viewer will send: the code to the device opened last.
void TestSPHCam::commandsGoToCurrentDevice()
{
    vendorDevices("Cam A;Cam B");
    Backend backend;
    CCameraDS cam;
    // Building the list opens Cam A and then Cam B, which makes Cam B the current device for the
    // command below.
    cam.buildCameraList();
    unsigned int returned = 99;
    QVERIFY(cam.sphcam().SPHCam_DeviceIOCtrl(&cam.currentVendorDevice(), 0xC006, nullptr, 0, nullptr, 0, &returned));
    QCOMPARE(m_standIn.lastIoCode(), 0xC006);
    QCOMPARE(QByteArray(m_standIn.lastIoName()), QByteArray("Cam B"));
}

// No window or painting is involved here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSPHCam)
#include "tst_sphcam.moc"
