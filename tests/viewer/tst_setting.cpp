// The camera settings pop-up: the refresh at start-up (ranges and defaults from the
// camera, every property back to its default except the automatic exposure and focus,
// missing controls disabled), the default buttons, the secondary-camera list and its
// preselection, the snapshot folder and the freeze switch.

#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "fakevideo.h"
#include "viewerfixture.h"
#include "settingsscope.h"
#include "shared/settingsstore.h"
#include "viewer/cameraentry.h"
#include "viewer/qwinsetting.h"
#include "viewer/wtolvane.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace FakeVideo;
using video::Property;
using Write = QPair<Property, long>;

namespace {
// Each property its own range and default, so a mix-up shows.
QMap<Property, video::PropertyRange> allProperties()
{
    // The first two numbers are the minimum and maximum and the last is the default, so Exposure
    // runs from 1 to 5000 and starts at 156. No two properties share a maximum or a default.
    return {
        {Property::Brightness, {-64, 64, 1, 3}}, {Property::Contrast, {0, 95, 1, 32}},
        {Property::Saturation, {0, 100, 1, 64}}, {Property::Sharpness, {0, 7, 1, 2}},
        {Property::Exposure, {1, 5000, 1, 156}}, {Property::Gamma, {100, 500, 1, 300}},
        {Property::Zoom, {100, 400, 1, 100}},    {Property::Focus, {0, 1023, 1, 68}},
    };
}

// QSettings cannot be copied, so this return relies on the object being built directly in the
// caller. Each call makes a short-lived object that writes its changes out when it is destroyed.
QSettings viewerSettings()
{
    return QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication);
}
} // namespace

class TestSetting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cameraEntryAndItsIndex_data();
    void cameraEntryAndItsIndex();
    void refreshTakesRangesAndDefaults_data();
    void refreshTakesRangesAndDefaults();
    void missingControlsAreDisabled_data();
    void missingControlsAreDisabled();
    void defaultButtonsAndUserMoves();
    void secondaryCameraPreselection_data();
    void secondaryCameraPreselection();
    void withoutACameraNothingChanges();
    void freezeTwiceIsLive();
    void pathSetting_data();
    void pathSetting();
    void shownAboveThePointer();

private:
    std::unique_ptr<WTolvane> makeViewer(const QVector<FakeCamera> &cameras)
    {
        // The cameras must exist before the viewer, whose start-up fills the panel's ranges,
        // defaults and camera list from them.
        backend.reset(new Backend(cameras));
        return ViewerFixture::quietViewer();
    }
    FakeCamera camera(const QString &name, const QMap<Property, video::PropertyRange> &props)
    {
        // A single size is enough here, since these tests look at controls and not at pictures. An
        // empty property map gives a camera without any controls.
        FakeCamera cam = ViewerFixture::documentCamera(name, {{640, 480}});
        cam.props = props;
        return cam;
    }
    ViewerFixture::HidRouteAnswers route;
    std::unique_ptr<Backend> backend;
};

void TestSetting::init()
{
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
}

void TestSetting::cleanup()
{
    backend.reset();
    // Remembered cameras and folders would otherwise carry over into the next test and change what
    // its viewer preselects or stores.
    viewerSettings().clear();
}

void TestSetting::cameraEntryAndItsIndex_data()
{
    // The index is padded to two digits after an underscore. "Cam 7" at index 3 becomes "Cam
    // 7_03", which must read back as 3 and not be confused by the 7 in the name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::newRow("first") << "Cam A" << 0 << "Cam A_00";
    QTest::newRow("two digits") << "USB Camera" << 12 << "USB Camera_12";
    QTest::newRow("name ending in digits") << "Cam 7" << 3 << "Cam 7_03";
}

void TestSetting::cameraEntryAndItsIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, entry);
    QCOMPARE(cameraEntry(name, index), entry);
    QCOMPARE(cameraEntryIndex(entry), index);
    // Text without an index, the empty string included, gives -1, which cannot be mistaken for a
    // camera's position.
    QCOMPARE(cameraEntryIndex(QStringLiteral("Cam")), -1);
    QCOMPARE(cameraEntryIndex(QString()), -1);
}

void TestSetting::refreshTakesRangesAndDefaults_data()
{
    QTest::addColumn<bool>("automatic"); // the camera has automatic exposure and focus
    QTest::newRow("automatic exposure and focus") << true;
    QTest::newRow("manual only") << false;
}

void TestSetting::refreshTakesRangesAndDefaults()
{
    QFETCH(bool, automatic);
    FakeCamera doc = camera("Doc", allProperties());
    // The ranges and defaults stay the same in both runs. What changes is whether the camera can
    // run exposure and focus by itself.
    if (automatic)
        doc.automaticModes = {Property::Exposure, Property::Focus};
    auto w = makeViewer({doc});
    QWinSetting *panel = w->settingPanel();
    const auto props = allProperties();
    // Spelled out here independently of the panel, so that a slider wired to the wrong property
    // fails. Row 4, for example, must carry Exposure's 1 to 5000.
    const Property order[QWinSetting::RowCount] = {
        Property::Brightness, Property::Contrast, Property::Saturation, Property::Sharpness,
        Property::Exposure,   Property::Gamma,    Property::Zoom,       Property::Focus};
    for (int row = 0; row < QWinSetting::RowCount; ++row) {
        const video::PropertyRange range = props[order[row]];
        QSlider *slider = panel->slider(QWinSetting::Row(row));
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->minimum(), int(range.minimum));
        QCOMPARE(slider->maximum(), int(range.maximum));
        QCOMPARE(slider->value(), int(range.defaultValue));
        QCOMPARE(panel->valueLabel(QWinSetting::Row(row))->text(), QString::number(range.defaultValue));
    }
    // Every default written, in row order; exposure and focus instead back in their
    // automatic mode where the camera has one (a written value would end it).
    QVector<Write> expected = {{Property::Brightness, 3}, {Property::Contrast, 32},
                               {Property::Saturation, 64}, {Property::Sharpness, 2},
                               {Property::Exposure, 156},  {Property::Gamma, 300},
                               {Property::Zoom, 100},      {Property::Focus, 68}};
    // The higher index goes first. Taking out 4 first would leave seven writes, numbered 0 to 6,
    // and index 7 would no longer exist.
    if (automatic) {
        expected.removeAt(7);
        expected.removeAt(4);
    }
    // The whole list is compared, so a write too many or in another order fails as well. Eight
    // writes are expected from the manual camera and six from the automatic one.
    QCOMPARE(backend->last->writes, expected);
    // Leaving out the two writes is not enough: both modes must be on after the refresh. A camera
    // without them must end with an empty set.
    QCOMPARE(backend->last->automaticOn, automatic ? doc.automaticModes : QSet<Property>());
    // The Zoom and Focus sliders report only when let go.
    QVERIFY(!panel->slider(QWinSetting::Zoom)->hasTracking());
    QVERIFY(!panel->slider(QWinSetting::Focus)->hasTracking());
    QVERIFY(panel->slider(QWinSetting::Brightness)->hasTracking());
}

void TestSetting::missingControlsAreDisabled_data()
{
    // Plain integers are used for both enums, so the table needs no metatype for them. The test
    // casts them back.
    QTest::addColumn<int>("missing"); // a QWinSetting::Row
    QTest::addColumn<int>("property");
    QTest::newRow("exposure") << int(QWinSetting::Exposure) << int(Property::Exposure);
    QTest::newRow("zoom") << int(QWinSetting::Zoom) << int(Property::Zoom);
    QTest::newRow("focus") << int(QWinSetting::Focus) << int(Property::Focus);
}

void TestSetting::missingControlsAreDisabled()
{
    QFETCH(int, missing);
    QFETCH(int, property);
    auto props = allProperties();
    // Taking the property out of the map is how the fake camera comes to lack the control.
    props.remove(Property(property));
    auto w = makeViewer({camera("Doc", props)});
    QWinSetting *panel = w->settingPanel();
    // All the rows are checked, so disabling a neighbour of the missing control also fails.
    for (int row = 0; row < QWinSetting::RowCount; ++row)
        QCOMPARE(panel->slider(QWinSetting::Row(row))->isEnabled(), row != missing);
    // The label falls back to 0 and shows no leftover default, such as Zoom's 100.
    QCOMPARE(panel->valueLabel(QWinSetting::Row(missing))->text(), QString("0"));
}

void TestSetting::defaultButtonsAndUserMoves()
{
    FakeCamera doc = camera("Doc", allProperties());
    doc.automaticModes = {Property::Exposure, Property::Focus};
    auto w = makeViewer({doc});
    QWinSetting *panel = w->settingPanel();
    // A reference into the open camera's own log. Clearing it drops the writes of the start-up
    // refresh, so the comparison at the end sees just the clicks and moves made below.
    QVector<Write> &writes = backend->last->writes;
    writes.clear();

    // At its default already: nothing is written.
    panel->defaultButton(QWinSetting::Brightness)->click();
    QVERIFY(writes.isEmpty());

    // A single move gives one write of 40, and the default button then gives one write of 3. The
    // label has to follow both times.
    panel->slider(QWinSetting::Brightness)->setValue(40);
    QCOMPARE(panel->valueLabel(QWinSetting::Brightness)->text(), QString("40"));
    panel->defaultButton(QWinSetting::Brightness)->click();
    QCOMPARE(panel->valueLabel(QWinSetting::Brightness)->text(), QString("3"));

    // The user's own exposure: a manual value, and the default button writes it back.
    panel->slider(QWinSetting::Exposure)->setValue(300);
    // Once the user has set 300, the default button writes 156 as a manual value. It does not hand
    // exposure back to the camera, so Focus alone is still automatic at the end.
    panel->defaultButton(QWinSetting::Exposure)->click();
    const QVector<Write> expected = {{Property::Brightness, 40}, {Property::Brightness, 3},
                                     {Property::Exposure, 300},  {Property::Exposure, 156}};
    QCOMPARE(writes, expected);
    QCOMPARE(backend->last->automaticOn, QSet<Property>{Property::Focus});
}

void TestSetting::secondaryCameraPreselection_data()
{
    // Index and name must both match an entry, the name in exact case. In the other rows the list
    // stays on its first entry, also for index 5 in a list of two.
    QTest::addColumn<QVariant>("index"); // invalid: nothing remembered
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("current");
    QTest::newRow("remembered Cam B") << QVariant(1) << "Cam B" << "Cam B_01";
    QTest::newRow("another name") << QVariant(1) << "Cam C" << "Cam A_00";
    QTest::newRow("name differs in case") << QVariant(1) << "cam b" << "Cam A_00";
    QTest::newRow("the main camera") << QVariant(0) << "Cam A" << "Cam A_00";
    QTest::newRow("index past the end") << QVariant(5) << "Cam B" << "Cam A_00";
    QTest::newRow("nothing remembered") << QVariant() << "" << "Cam A_00";
}

void TestSetting::secondaryCameraPreselection()
{
    QFETCH(QVariant, index);
    QFETCH(QString, name);
    QFETCH(QString, current);
    // An invalid index leaves both keys unwritten, which is how a first start looks. The values
    // must be stored before the viewer is made, since it chooses the entry while starting.
    if (index.isValid()) {
        viewerSettings().setValue(SettingsStore::AidCamIndexKey, index);
        viewerSettings().setValue(SettingsStore::AidCamNameKey, name);
    }
    FakeCamera second = camera("Cam B", {});
    second.path = QStringLiteral("usb#vid_1234&pid_5678#2-1#/dev/video2");
    auto w = makeViewer({camera("Cam A", allProperties()), second});
    // The main camera is the first one, yet the list of secondary cameras still contains it along
    // with the other.
    QCOMPARE(w->liveItem()->camera.currentIndex, 0);
    QComboBox *list = w->settingPanel()->secondaryCameraList();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QString("Cam A_00"));
    QCOMPARE(list->itemText(1), QString("Cam B_01"));
    QCOMPARE(list->currentText(), current);
}

void TestSetting::withoutACameraNothingChanges()
{
    auto w = makeViewer({});
    QWinSetting *panel = w->settingPanel();
    // With no camera to ask, the sliders keep their built-in ranges. Exposure runs from -10 to 10
    // here, against 1 to 5000 with the full camera.
    QCOMPARE(panel->slider(QWinSetting::Brightness)->maximum(), 255);
    QCOMPARE(panel->slider(QWinSetting::Exposure)->minimum(), -10);
    QCOMPARE(panel->slider(QWinSetting::Exposure)->maximum(), 10);
    // Having no camera is different from a camera that lacks a control: the slider is not
    // disabled.
    QVERIFY(panel->slider(QWinSetting::Focus)->isEnabled());
    QCOMPARE(panel->secondaryCameraList()->count(), 0);
}

void TestSetting::freezeTwiceIsLive()
{
    auto w = makeViewer({camera("Doc", allProperties())});
    QWinSetting *panel = w->settingPanel();
    // The reference is used again after the change of size below, so the session must be the same
    // object before and after it.
    DSCameraSession &session = w->liveItem()->camera.session();
    panel->freezeButton()->click();
    QVERIFY(session.paused);
    // The button names what the next click will do, so it reads DeFreeze while the picture is
    // frozen.
    QCOMPARE(panel->freezeButton()->text(), QString("DeFreeze"));
    // A change of size keeps the picture frozen.
    w->ResHighSpeed();
    QVERIFY(session.paused);
    panel->freezeButton()->click();
    QVERIFY(!session.paused);
    QCOMPARE(panel->freezeButton()->text(), QString("Freeze"));
    QVERIFY(!panel->isFrozen());
}

void TestSetting::pathSetting_data()
{
    QTest::addColumn<QString>("answer"); // "@" a folder that exists
    QTest::addColumn<bool>("stored");
    QTest::newRow("a folder") << "@" << true;
    QTest::newRow("cancelled") << "" << false;
    QTest::newRow("no such folder") << "/nonexistent/pics" << false;
}

void TestSetting::pathSetting()
{
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    // The table is filled before the temporary folder exists, so its real path replaces the
    // placeholder here. The other two answers contain no placeholder and stay as they are.
    answer.replace('@', dir.path());
    auto w = makeViewer({});
    QWinSetting *panel = w->settingPanel();
    // This stands in for the folder dialog, which would otherwise wait for a user. An empty answer
    // plays the part of a cancelled dialog.
    panel->askFolder = [answer](QWidget *) { return answer; };
    panel->set_dir_fun();
    // A key that was never written reads as an empty string, so the same comparison covers both
    // refused answers.
    QCOMPARE(viewerSettings().value(SettingsStore::ImageDirKey).toString(),
             stored ? answer : QString());
}

void TestSetting::shownAboveThePointer()
{
    auto w = makeViewer({});
    w->Setting();
    QWinSetting *panel = w->settingPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(panel->windowFlags() & Qt::Popup);
    QCOMPARE(panel->size(), QSize(317, 352));
    // With the pointer at (500, 600) the panel is expected at (490, 233): 10 to the left, and its
    // height of 352 plus a gap of 15 further up. The few pixels of tolerance leave room for a
    // window frame.
    const QPoint expected = QCursor::pos() - QPoint(10, 352 + 15);
    QVERIFY((panel->pos() - expected).manhattanLength() <= 4);
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestSetting)
#include "tst_setting.moc"
