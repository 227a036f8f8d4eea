// The viewer's cameras pulled out and plugged back in: the main camera and the secondary
// window's each show the notice over their last picture while away and come back by
// themselves at the size they had, frozen or doubled as they were, the drawing kept.

#include "annotation/paintwidget.h"
#include "capture/camerareturn.h"
#include "capture/opencvvideoitem.h"
#include "platform/video/deviceregistry.h"
#include "platform/video/simulatedbackend.h"
#include "platform/video/simulatedcamerastate.h"
#include "sceneevents.h"
#include "settingsscope.h"
#include "simulatedcables.h"
#include "viewer/aidcamwidget.h"
#include "viewer/qmtoolbutton.h"
#include "viewer/qwinsetting.h"
#include "viewer/wtolvane.h"
#include "viewerfixture.h"

#include <QLabel>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>

namespace {
const QSize DocCam(2592, 1944);

// The simulated cameras alone, their cables on a control file.
struct Stage
{
    explicit Stage(const QByteArray &devices) : cables(devices)
    {
        video::DeviceRegistry::instance().setBackends({&backend});
    }
    ~Stage() { video::DeviceRegistry::instance().setBackends({}); }

    ViewerFixture::HidRouteAnswers route;
    SimulatedCables cables;
    video::SimulatedBackend backend;
};
} // namespace

class TestHotplug : public QObject
{
    Q_OBJECT

private slots:
    void mainCameraComesBack_data();
    void mainCameraComesBack();
    void secondaryCameraComesBack();
    void userSettingsGoBackToTheCamera();
};

void TestHotplug::mainCameraComesBack_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("doubled");
    QTest::newRow("live") << false << false;
    QTest::newRow("frozen") << true << false;
    QTest::newRow("double size") << false << true;
}

void TestHotplug::mainCameraComesBack()
{
    QFETCH(bool, frozen);
    QFETCH(bool, doubled);
    Stage stage("doccam");
    auto w = ViewerFixture::quietViewer();
    w->show();
    OpenCVVideoItem *item = w->liveItem();
    CCameraDS &camera = item->camera;
    item->setDoubleSize(doubled);
    const QSize shown = doubled ? DocCam * 2 : DocCam;
    // A frame taken before the double size would still reset the scene: draw after it.
    QTRY_COMPARE(camera.session().newestFrame().displaySize(), shown);
    QTest::qWait(200);
    QCOMPARE(w->annotationScene()->sceneRect().size(), QSizeF(shown));
    camera.session().paused = frozen;
    w->drawpen1();
    SceneEvents::stroke(w->annotationScene(), {{100, 100}, {400, 300}});
    const int items = w->annotationScene()->items().size();
    QCOMPARE(items, 2);

    for (int cycle = 0; cycle < 2; ++cycle) {
        stage.cables.pull({"doccam"});
        QTRY_VERIFY(w->lostNotice()->isVisible());
        stage.cables.pull({});
        QTRY_VERIFY(!w->lostNotice()->isVisible());
        QVERIFY(camera.isRunning() && !camera.deviceLost());
        QCOMPARE(QSize(camera.width(), camera.height()), DocCam);
        QCOMPARE(bool(camera.session().paused), frozen);
        QCOMPARE(bool(camera.session().doubleSize), doubled);
        QCOMPARE(w->bottomButton(WTolvane::ResolutionButton)->text(), QStringLiteral("2592x1944"));
        QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
        if (frozen) {
            QTest::qWait(200);
            QCOMPARE(frames.count(), 0);
        } else {
            QTRY_VERIFY(frames.count() > 1);
        }
        // The picture's size did not change: the scene and the drawing stay.
        QCOMPARE(w->annotationScene()->sceneRect().size(), QSizeF(shown));
        QCOMPARE(w->annotationScene()->items().size(), items);
    }
}

void TestHotplug::secondaryCameraComesBack()
{
    Stage stage("doccam,webcam");
    auto w = ViewerFixture::quietViewer();
    w->show();
    QTRY_VERIFY(w->liveItem()->camera.isRunning());
    w->aidCamTrigged(); // the list names the main camera: another one, the webcam
    AidCamWidget *aid = w->secondaryWindow();
    QVERIFY(aid);
    QTRY_VERIFY(!aid->isOpening());
    CCameraDS &camera = aid->liveItem()->camera;
    QVERIFY(camera.isRunning());
    const QSize size(camera.width(), camera.height());
    QTRY_VERIFY(!camera.session().newestFrame().image.isNull());

    stage.cables.pull({"webcam"});
    QTRY_VERIFY(aid->lostNotice()->isVisible());
    QVERIFY(!w->lostNotice()->isVisible()); // the main camera goes on
    stage.cables.pull({});
    QTRY_VERIFY(!aid->lostNotice()->isVisible());
    QVERIFY(!camera.deviceLost());
    QCOMPARE(QSize(camera.width(), camera.height()), size);
    QCOMPARE(camera.devices().at(camera.currentIndex).node, QStringLiteral("webcam"));
    QSignalSpy frames(&camera.session(), &DSCameraSession::frame_in);
    QTRY_VERIFY(frames.count() > 1);
}

// The camera powers up at its own defaults when it is plugged back in: what the user set
// in the settings panel is written to it again; what the user left alone stays untouched.
void TestHotplug::userSettingsGoBackToTheCamera()
{
    using video::Property;
    Stage stage("doccam");
    video::SimulatedCameraState &doccam = video::SimulatedCameraState::of("doccam");
    auto w = ViewerFixture::quietViewer();
    w->show();
    QTRY_VERIFY(w->liveItem()->camera.isRunning());
    QWinSetting *panel = w->settingPanel();
    QSlider *brightness = panel->slider(QWinSetting::Brightness);
    const int set = brightness->value() + 10;
    brightness->setValue(set);
    QCOMPARE(doccam.value(Property::Brightness), long(set));
    const long contrast = doccam.value(Property::Contrast);

    stage.cables.pull({"doccam"});
    QTRY_VERIFY(w->lostNotice()->isVisible());
    stage.cables.pull({});
    QTRY_VERIFY(!w->lostNotice()->isVisible());
    QCOMPARE(doccam.value(Property::Brightness), long(set));
    QCOMPARE(brightness->value(), set);
    QCOMPARE(doccam.value(Property::Contrast), contrast);
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestHotplug)
#include "tst_hotplug.moc"
