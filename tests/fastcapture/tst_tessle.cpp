// The fast-capture window as the program builds it: camera selection from its list (with
// the stand-in vendor library and without it), the warning, the window's size, place and
// flags, a drag of a simulated document camera's live frame, and that camera pulled out
// and plugged back in.

#include "platform/video/deviceregistry.h"
#include "fakevideo.h"
#include "capture/opencvvideoitem.h"
#include "annotation/paintwidget.h"
#include "fastcapture/pgraphicsview.h"
#include "recordinginput.h"
#include "platform/video/simulatedbackend.h"
#include "capture/sphcambinding.h"
#include "fastcapture/tessle.h"
#include "simulatedcables.h"

#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <cmath>

using namespace FakeVideo;

namespace {
const QString DocCamPath = QStringLiteral("usb#vid_eb1a&pid_2581#x#/dev/video0");
const QString NoLibrary = QStringLiteral("/nonexistent/libSPHCam.so");

struct Warned
{
    QString title, text;
};

// The simulated cameras named, as the only devices, for the test's duration.
struct Simulated
{
    explicit Simulated(const QByteArray &names)
    {
        qputenv("TOLVANE_SIMULATED_DEVICES", names);
        video::DeviceRegistry::instance().setBackends({&backend});
    }
    ~Simulated() { video::DeviceRegistry::instance().setBackends({}); }
    video::SimulatedBackend backend;
};

// The document camera, by its USB ids, whose first capability is `first`.
FakeCamera documentCamera(QSize first)
{
    FakeCamera doc;
    doc.name = "Doc";
    doc.path = DocCamPath;
    doc.caps = capsOf({first, {640, 480}});
    return doc;
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool sameColour(const QImage &image, QPoint at, const QColor &c)
{
    const QColor p = image.pixelColor(at);
    return qAbs(p.red() - c.red()) < 16 && qAbs(p.green() - c.green()) < 16 && qAbs(p.blue() - c.blue()) < 16;
}
} // namespace

class TestTessle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void windowFromCaptureSize_data();
    void windowFromCaptureSize();
    void noCamera();
    void chosenCameraThatDoesNotRunWarns_data();
    void chosenCameraThatDoesNotRunWarns();
    void cameraListWithAndWithoutLibrary_data();
    void cameraListWithAndWithoutLibrary();
    void dragsTheLiveDocumentFrame();
    void cameraComesBackWhenPluggedIn();

private:
    std::unique_ptr<tessle> make()
    {
        warnings.clear();
        return std::make_unique<tessle>(
            [this](QWidget *, const QString &title, const QString &text) { warnings << Warned{title, text}; });
    }
    QVector<Warned> warnings;
};

void TestTessle::init()
{
    SPHCamBinding::setLibraryName(NoLibrary);
}

void TestTessle::windowFromCaptureSize_data()
{
    QTest::addColumn<QSize>("first"); // the document camera's first capability
    QTest::addColumn<QSize>("window");
    QTest::newRow("2592 x 1944") << QSize(2592, 1944) << QSize(432, 324);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(320, 180);
    QTest::newRow("1000 x 750") << QSize(1000, 750) << QSize(166, 125);
}

void TestTessle::windowFromCaptureSize()
{
    QFETCH(QSize, first);
    QFETCH(QSize, window);
    Backend backend({documentCamera(first)});
    auto w = make();
    QVERIFY(warnings.isEmpty());
    // Probed at 640 x 480, then run at the first capability's size.
    QCOMPARE(backend.last->asked, first);
    QCOMPARE(w->videoItem->camera.width(), first.width());
    QCOMPARE(w->scene->sceneRect(), QRectF(QPointF(0, 0), QSizeF(first)));

    QCOMPARE(w->geometry().size(), window);
    QCOMPARE(w->view->geometry(), QRect(QPoint(0, 0), window));
    const double right = available().width() - first.width() / 6.0 - 8;
    const double bottom = available().height() - first.height() / 6.0 - 168;
    QCOMPARE(w->geometry().topLeft(), QPoint(int(right), int(bottom)));
    QCOMPARE(w->minimumSize(), window);
    QCOMPARE(w->maximumSize(), window);
    QCOMPARE(w->view->xscale, double(window.width()) / first.width());
    QCOMPARE(w->view->yscale, double(window.height()) / first.height());
    QCOMPARE(w->view->transform(), QTransform::fromScale(w->view->xscale, w->view->yscale));
    QCOMPARE(w->view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w->view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(w->windowTitle(), QString("     "));
    QCOMPARE(w->objectName(), QString("tessleClass"));
    QCOMPARE(w->scene->variant(), PaintWidget::FastCapture);
    QCOMPARE(w->scene->backgroundItem, static_cast<QGraphicsItem *>(w->videoItem));
    QCOMPARE(w->view->videoItem, w->videoItem);
}

// 2592 x 1944 on the offscreen screen: the edges stand 8 and 168 pixels inside the area.
// No camera: the warning, then the window of a 2592 x 1944 picture, with finite scales,
// showing black, and a drag that carries nothing.
void TestTessle::noCamera()
{
    Backend backend;
    auto w = make();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QString("Error!"));
    QCOMPARE(warnings[0].text, QString("Find Device Error!"));
    QCOMPARE(w->size(), QSize(432, 324));
    QCOMPARE(available().width() - (w->geometry().right() + 1), 8);
    QCOMPARE(available().height() - (w->geometry().bottom() + 1), 168);
    QVERIFY(std::isfinite(w->view->xscale) && std::isfinite(w->view->yscale));
    QVERIFY(w->view->transform().isInvertible());

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QImage shown = w->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));

    bool dragged = false;
    w->view->setDragRunner([&dragged](QDrag *, Qt::DropActions) {
        dragged = true;
        return Qt::IgnoreAction;
    });
    QWidget *viewport = w->view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, {50, 50});
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 120), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(!dragged);
}

// The document camera is listed and chosen, but does not run at its first capability:
// the window says so instead of staying black without a word.
void TestTessle::chosenCameraThatDoesNotRunWarns_data()
{
    QTest::addColumn<bool>("acceptsFormat");
    QTest::addColumn<bool>("starts");
    QTest::newRow("size refused") << false << true;
    QTest::newRow("stream does not start") << true << false;
}

void TestTessle::chosenCameraThatDoesNotRunWarns()
{
    QFETCH(bool, acceptsFormat);
    QFETCH(bool, starts);
    FakeCamera doc = documentCamera({2592, 1944});
    doc.acceptsFormat = acceptsFormat;
    doc.starts = starts;
    Backend backend({doc});
    auto w = make();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QString("Error!"));
    QCOMPARE(warnings[0].text, QString("Open Device Error!"));
}

// With the vendor library the window runs the camera it names (here the webcam, which it
// knows); without it, the document camera, found by its USB ids.
void TestTessle::cameraListWithAndWithoutLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QSize>("window");
    QTest::newRow("stand-in library") << QString("SPHCam") << QStringList{"Simulated Webcam"} << QSize(320, 180);
    QTest::newRow("no library") << NoLibrary << QStringList{"Simulated Document Camera"} << QSize(432, 324);
}

void TestTessle::cameraListWithAndWithoutLibrary()
{
    QFETCH(QString, library);
    QFETCH(QStringList, list);
    QFETCH(QSize, window);
    SPHCamBinding::setLibraryName(library);
    qputenv("SPHCAM_STANDIN_DEVICES", "Simulated Webcam");
    qputenv("SPHCAM_STANDIN_REFUSE", "");
    Simulated sim("doccam,webcam");
    auto w = make();
    QVERIFY(warnings.isEmpty());
    QCOMPARE(w->videoItem->camera.cameraList, list);
    QVERIFY(w->videoItem->camera.isRunning());
    QCOMPARE(w->size(), window);
}

// The simulated document camera's live frame, dragged out: the drop gets the full
// 2592 x 1944 frame, upright, with its marks where the page has them.
void TestTessle::dragsTheLiveDocumentFrame()
{
    Simulated sim("doccam");
    auto w = make();
    QVERIFY(warnings.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!w->videoItem->camera.session().image().isNull(), 10000);

    QImage payload;
    w->view->setDragRunner([&payload](QDrag *drag, Qt::DropActions) {
        payload = qvariant_cast<QImage>(drag->mimeData()->imageData());
        return Qt::MoveAction;
    });
    w->view->setInput(std::make_unique<RecordingInput>());
    QWidget *viewport = w->view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, {200, 150});
    QMouseEvent move(QEvent::MouseMove, QPointF(240, 150), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);

    QCOMPARE(payload.size(), QSize(2592, 1944));
    const int inset = 60 + 243 / 2; // the page's margin and half its mark size
    QVERIFY(sameColour(payload, {inset, inset}, Qt::red));
    QVERIFY(sameColour(payload, {2592 - inset, inset}, Qt::green));
    QVERIFY(sameColour(payload, {inset, 1944 - inset}, Qt::blue));
    QVERIFY(sameColour(payload, {2592 - inset, 1944 - inset}, Qt::white));
    QVERIFY(!w->view->pressed); // the drop moved it
}

void TestTessle::cameraComesBackWhenPluggedIn()
{
    SimulatedCables cables("doccam");
    Simulated sim("doccam");
    auto w = make();
    w->show();
    CCameraDS &camera = w->videoItem->camera;
    QTRY_VERIFY(!camera.session().image().isNull());
    const QRectF scene = w->scene->sceneRect();
    const QSize window = w->size();
    for (int cycle = 0; cycle < 2; ++cycle) {
        cables.pull({"doccam"});
        QTRY_VERIFY(w->lostNotice()->isVisible());
        QVERIFY(!camera.session().image().isNull()); // the last picture stays
        cables.pull({});
        QTRY_VERIFY(!w->lostNotice()->isVisible());
        QCOMPARE(QSize(camera.width(), camera.height()), QSize(2592, 1944));
        const quint64 seen = camera.session().newestFrame().sequence;
        QTRY_VERIFY(camera.session().newestFrame().sequence > seen);
        QCOMPARE(w->scene->sceneRect(), scene);
        QCOMPARE(w->size(), window);
    }
}

QTEST_MAIN(TestTessle)
#include "tst_tessle.moc"
