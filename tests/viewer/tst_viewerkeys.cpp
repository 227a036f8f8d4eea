// The viewer from the keyboard and a presenter's clicker: each key does what its button
// does, wherever the focus is among the viewer's windows, and Capture stores the picture
// as shown, mirrored or flipped.

#include "annotation/paintwidget.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "fakevideo.h"
#include "sceneevents.h"
#include "settingsscope.h"
#include "shared/settingsstore.h"
#include "viewer/pgraphicsview.h"
#include "viewer/qwinsetting.h"
#include "viewer/snapshotdialogs.h"
#include "viewer/viewerkeys.h"
#include "viewerfixture.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace FakeVideo;

namespace {
// Drives a whole viewer on a fake camera with key presses and checks what each key changes: the
// view's angle and scale, the switches of the live picture, the annotations, or the PNG files
// written. init() builds a new viewer and a new picture folder before every run, data rows
// included, and cleanup() takes the viewer down again, so no key pressed in one run reaches the
// next. Apart from the waits for a window to become active, effects are read directly after the
// key press, so they have to be complete when it returns.
const QSize Capture(640, 480);

// Snapshots land without a box; only their files count.
class QuietDialogs : public SnapshotDialogs
{
public:
    QMessageBox::StandardButton confirm(QWidget *, const QString &, const QString &) override
    {
        // Answers at once, so a key press that leads to a question returns to the test instead of
        // waiting in a message box.
        return QMessageBox::No;
    }
    void failed(QWidget *, const QString &, const QString &) override {}
    void openFile(const QString &) override {}
};

// The left half red, the right half blue.
QByteArray halvesFrame()
{
    // The two halves make left and right distinguishable: columns 0 to 319 are red, 320 to 639
    // blue. Top and bottom look alike, so this picture cannot show a flip.
    QImage page(Capture, QImage::Format_RGB32);
    page.fill(Qt::blue);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() / 2; ++x)
            page.setPixelColor(x, y, Qt::red);
    return bgrFrame(page);
}
} // namespace

class TestViewerKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void keysFromTheSettingsPanel();
    void snapshotKeys_data();
    void snapshotKeys();
    void captureKeepsTheMirror();
    void undoAndRedo();
    void helpListsEveryKey();
    void escapeLeavesFullScreen();

private:
    void makeViewer()
    {
        // The backend has to be in place before the viewer, which opens its camera while it is
        // built: backend->last is used right after.
        backend.reset(new Backend({ViewerFixture::documentCamera("Doc", {Capture})}));
        w = ViewerFixture::quietViewer();
        w->setSnapshotDialogs(std::make_unique<QuietDialogs>());
        backend->last->deliver(halvesFrame());
        w->liveItem()->getImage(); // taken now, not when the event loop gets to it
        // A failed check leaves only this function, not its caller. init() therefore calls
        // makeViewer() last, and QTest then skips the test itself.
        QCOMPARE(w->liveItem()->paintSlot, uchar(1));
        w->show();
        // Showing a window is asynchronous, and keyboard focus follows the active window, so the
        // keys have to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QStringList files(const QString &prefix) const
    {
        // Gives bare file names without the folder; use dir->filePath() to open one.
        return QDir(dir->path()).entryList({prefix + "*.png"}, QDir::Files);
    }

    // Members are destroyed in reverse order, so the viewer goes before the backend its camera
    // comes from, and the probe answers outlast both.
    ViewerFixture::HidRouteAnswers route;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<WTolvane> w;
};

void TestViewerKeys::init()
{
    // A path that cannot be loaded keeps a vendor library installed on the machine out of the
    // test.
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
    dir.reset(new QTemporaryDir);
    // Stored before the viewer exists, so the viewer finds the temporary folder whenever it reads
    // the setting.
    QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication)
        .setValue(SettingsStore::ImageDirKey, dir->path());
    makeViewer();
}

void TestViewerKeys::cleanup()
{
    // The viewer goes first, while its backend is still there. The settings are cleared last, so
    // anything the viewer stores there while closing goes too.
    w.reset();
    backend.reset();
    QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication).clear();
}

void TestViewerKeys::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A small vocabulary that keys() reads: "angle 270" is split after its sixth character and
    // compared as a number, the other words are matched whole.
    QTest::addColumn<QString>("effect");
    QTest::newRow("R turns right") << int(Qt::Key_R) << 0 << "angle 90";
    QTest::newRow("L turns left") << int(Qt::Key_L) << 0 << "angle 270";
    QTest::newRow("+ zooms in") << int(Qt::Key_Plus) << 0 << "zoom in";
    QTest::newRow("= zooms in too") << int(Qt::Key_Equal) << 0 << "zoom in";
    QTest::newRow("- zooms out") << int(Qt::Key_Minus) << 0 << "zoom out";
    QTest::newRow("1 full size") << int(Qt::Key_1) << 0 << "actual size";
    QTest::newRow("M mirrors") << int(Qt::Key_M) << 0 << "mirrored";
    QTest::newRow("F flips") << int(Qt::Key_F) << 0 << "flipped";
    QTest::newRow("B blanks") << int(Qt::Key_B) << 0 << "blanked";
    QTest::newRow("Space freezes") << int(Qt::Key_Space) << 0 << "frozen";
    QTest::newRow("clicker Page Up freezes") << int(Qt::Key_PageUp) << 0 << "frozen";
}

void TestViewerKeys::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    PGraphicsView *view = w->graphicsView();
    // Taken before the key, because the fitted scale depends on the screen; the zoom rows can only
    // be judged against it.
    const double scale = view->xscale;
    QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    OpenCVVideoItem *item = w->liveItem();
    if (effect.startsWith("angle"))
        QCOMPARE(view->angle, effect.mid(6).toDouble());
    else if (effect == "zoom in")
        QVERIFY(view->xscale > scale);
    else if (effect == "zoom out")
        QVERIFY(view->xscale < scale);
    else if (effect == "actual size")
        QCOMPARE(view->xscale, 1.0);
    // The four switches are compared in every row, whatever its effect. The row for M thus also
    // proves that M neither flips, blanks nor freezes.
    QCOMPARE(item->mirrored(), effect == "mirrored");
    QCOMPARE(item->flipped(), effect == "flipped");
    QCOMPARE(item->blanked(), effect == "blanked");
    // QCOMPARE needs the same type on both sides, hence the cast to bool.
    QCOMPARE(bool(item->camera.session().paused), effect == "frozen");

    // Each switch goes back with the same key; 0 fits again.
    QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Only the switches return to their start. A second R turns on to 180 and a second + zooms
    // further, so the angle and scale are not compared here.
    QVERIFY(!item->mirrored() && !item->flipped() && !item->blanked());
    QVERIFY(!item->camera.session().paused);
    QTest::keyClick(w.get(), Qt::Key_0);
    QCOMPARE(view->fitMode, int(PGraphicsView::BestFit));
}

// The key goes to the panel, a window with its own focus, and the viewer's picture has to turn all
// the same.
void TestViewerKeys::keysFromTheSettingsPanel()
{
    QWinSetting *panel = w->settingPanel();
    panel->show();
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel));
    QTest::keyClick(panel, Qt::Key_R);
    QCOMPARE(w->graphicsView()->angle, 90.0);
}

void TestViewerKeys::snapshotKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << int(Qt::ControlModifier) << "view";
    QTest::newRow("Ctrl+Shift+S captures")
        << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << "shot";
    QTest::newRow("F12 captures") << int(Qt::Key_F12) << 0 << "shot";
    QTest::newRow("clicker Page Down captures") << int(Qt::Key_PageDown) << 0 << "shot";
}

void TestViewerKeys::snapshotKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, prefix);
    QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // init() made a new folder for this row, so the count starts at zero.
    QCOMPARE(files(prefix).size(), 1);
    // Counting all pictures catches a key that sets off both actions: Ctrl+Shift+S contains Ctrl+S
    // and must not store a "view" file as well.
    QCOMPARE(QDir(dir->path()).entryList({"*.png"}, QDir::Files).size(), 1);
}

void TestViewerKeys::captureKeepsTheMirror()
{
    QTest::keyClick(w.get(), Qt::Key_M);
    QTest::keyClick(w.get(), Qt::Key_F12);
    const QStringList shots = files("shot");
    QCOMPARE(shots.size(), 1);
    const QImage shot(dir->filePath(shots.first()));
    QCOMPARE(shot.size(), Capture);
    // Mirrored, column 100 comes from column 639 - 100 = 539, in the blue half, and column 540
    // from column 99, in the red half. Without the mirror both colours would be the other way
    // round. PNG is lossless, so exact colours can be compared.
    QCOMPARE(shot.pixelColor(100, 240), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(540, 240), QColor(Qt::red));
}

void TestViewerKeys::undoAndRedo()
{
    // A pen has to be chosen first, so that the strokes sent to the scene become annotations. The
    // lines lie 100 apart and stay separate items.
    w->drawpen2();
    PaintWidget *scene = w->annotationScene();
    SceneEvents::stroke(scene, {QPointF(100, 100), QPointF(300, 100)});
    SceneEvents::stroke(scene, {QPointF(100, 200), QPointF(300, 200)});
    QCOMPARE(scene->annotationItems().size(), 2);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(scene->annotationItems().size(), 1);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(scene->annotationItems().size(), 2);
}

void TestViewerKeys::helpListsEveryKey()
{
    QLabel *help = w->keys()->helpOverlay();
    QTest::keyClick(w.get(), Qt::Key_F1);
    QVERIFY(help->isVisible());
    // The second argument of QVERIFY2 names the key that is missing from the text.
    for (const char *key : {"Space", "Page Down", "F12", "Ctrl+Z", "Escape"})
        QVERIFY2(help->text().contains(key), key);
    // Escape closes the help when it is open; in the next test the same key leaves full screen.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
}

void TestViewerKeys::escapeLeavesFullScreen()
{
    w->Full_Screen_trigged();
    QVERIFY(w->isFullScreenMode());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isFullScreenMode());
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestViewerKeys)
#include "tst_viewerkeys.moc"
