// The viewer's two snapshots: "Save" stores the view as seen, "Capture" the whole scene at
// the capture size (doubled in double size), both into the chosen folder or "picture" in
// the current folder, under a name that never replaces an earlier snapshot. A snapshot
// that cannot be written says so and leaves nothing under its name.

#include "capture/ccamerads.h"
#include "capture/opencvvideoitem.h"
#include "capture/sphcambinding.h"
#include "annotation/paintwidget.h"
#include "fakevideo.h"
#include "viewerfixture.h"
#include "settingsscope.h"
#include "shared/settingsstore.h"
#include "viewer/pgraphicsview.h"
#include "viewer/snapshotdialogs.h"
#include "viewer/wtolvane.h"

#include <QDir>
#include <QGraphicsRectItem>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace FakeVideo;

namespace {
// Both the first size of the fake camera and the size of the test frames. The two must agree for
// the scene to reach the size makeViewer() waits for.
const QSize Capture(2592, 1944);

// Kept outside the dialogs object, because the viewer owns that one. A test can read the texts and
// change the answer here at any time.
struct DialogLog
{
    QStringList confirmed; // texts of the success boxes
    QStringList failed;    // texts of the failure boxes
    QStringList opened;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// Takes the place of the real message boxes, which would block the test. It holds a reference to
// the log, so the log must outlive the viewer.
class RecordingDialogs : public SnapshotDialogs
{
public:
    explicit RecordingDialogs(DialogLog &log) : log(log) {}
    QMessageBox::StandardButton confirm(QWidget *, const QString &title, const QString &text) override
    {
        // The title is compared exactly as the viewer spells it. A question under another title
        // still gets the answer but is not recorded as a success.
        if (title == QStringLiteral("Save Sucessed"))
            log.confirmed << text;
        return log.answer;
    }
    void failed(QWidget *, const QString &, const QString &text) override { log.failed << text; }
    void openFile(const QString &path) override { log.opened << path; }

private:
    DialogLog &log;
};

// A tmpfs of its own at `dir` for as long as it lives; needs the right to mount.
class Tmpfs
{
public:
    Tmpfs(const QString &dir, const QString &options) : m_dir(dir)
    {
        // execute() returns the exit code, or a negative number if the program cannot be started
        // or crashes. Only 0 therefore counts as mounted, and a missing mount command ends in a
        // skipped test.
        m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", dir}) == 0;
    }
    ~Tmpfs()
    {
        // If mounting failed there is nothing of its own to undo here.
        if (m_mounted)
            QProcess::execute("umount", {m_dir});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

// The left half red, the right half blue: upright and uncut pictures are recognisable.
QByteArray halvesFrame(const QColor &left = Qt::red, const QColor &right = Qt::blue)
{
    // The page is filled with the right colour, then columns 0 to 1295 are painted over with the
    // left one.
    QImage page(Capture, QImage::Format_RGB32);
    page.fill(right);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() / 2; ++x)
            page.setPixelColor(x, y, left);
    return bgrFrame(page);
}

bool near(const QColor &a, const QColor &b)
{
    // Each channel may be off by up to 39, so (220, 30, 0) still passes for pure red. Red, blue,
    // green and yellow differ from one another by 255 in at least one channel.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
           && qAbs(a.blue() - b.blue()) < 40;
}

QStringList pngsIn(const QString &folder)
{
    // Every file counts, hidden ones and other extensions included, so a half-written or temporary
    // file left behind is noticed. A folder that does not exist gives an empty list.
    return QDir(folder).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class TestSnapshots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namedAndPlaced_data();
    void namedAndPlaced();
    void sizes_data();
    void sizes();
    void frozenPictureIsStored();
    void sameSecondKeepsTheFirst();
    void yesOpensThePicture();
    void failureSaysWhyAndLeavesNothing_data();
    void failureSaysWhyAndLeavesNothing();

private:
    // A viewer on a 2592 x 1944 camera, its first frame shown.
    std::unique_ptr<WTolvane> makeViewer()
    {
        backend.reset(new Backend({ViewerFixture::documentCamera("Doc", {Capture, {640, 480}})}));
        auto w = ViewerFixture::quietViewer();
        w->setSnapshotDialogs(std::make_unique<RecordingDialogs>(log));
        backend->last->deliver(halvesFrame());
        // On failure QTRY_COMPARE leaves with a plain return, which a function returning a pointer
        // does not allow, hence the lambda. After a timeout the test is marked as failed, but the
        // viewer is still returned.
        [&] { QTRY_COMPARE(w->annotationScene()->sceneRect(), QRectF(QPointF(0, 0), Capture)); }();
        return w;
    }
    void setImageDir(const QString &folder)
    {
        QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication)
            .setValue(SettingsStore::ImageDirKey, folder);
    }
    QString only(const QString &folder)
    {
        // Gives an empty path for no file as well as for several, so callers that check for a
        // result also check that exactly one snapshot was written.
        const QStringList files = pngsIn(folder);
        return files.size() == 1 ? folder + '/' + files.first() : QString();
    }

    ViewerFixture::HidRouteAnswers route;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Backend> backend;
    DialogLog log;
    QString startFolder;
};

void TestSnapshots::init()
{
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    // Remembered before the move, so that cleanup() can go back. The move itself sends the default
    // folder "picture", which lies under the current folder, into the temporary one.
    startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    // The log is a member shared by all the tests, so an earlier Yes or earlier texts must not
    // carry over.
    log = DialogLog();
}

void TestSnapshots::cleanup()
{
    // The current folder is left before the next init() deletes the temporary folder.
    QDir::setCurrent(startFolder);
    QSettings(SettingsStore::Organisation, SettingsStore::ViewerApplication).clear();
    backend.reset();
}

void TestSnapshots::namedAndPlaced_data()
{
    QTest::addColumn<QString>("imagedir"); // "@" the temporary folder
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<bool>("capture");
    QTest::newRow("capture into imagedir") << "@/pics" << true << "@/pics" << true;
    QTest::newRow("save into imagedir") << "@/pics" << true << "@/pics" << false;
    QTest::newRow("no imagedir: picture made") << "" << false << "@/picture" << true;
    // This folder is stored in the settings but not created, so the snapshot must fall back to
    // "picture" and not bring the chosen folder back.
    QTest::newRow("imagedir deleted: picture") << "@/gone" << false << "@/picture" << false;
}

void TestSnapshots::namedAndPlaced()
{
    QFETCH(QString, imagedir);
    QFETCH(bool, exists);
    QFETCH(QString, expectedFolder);
    QFETCH(bool, capture);
    imagedir.replace('@', dir->path());
    expectedFolder.replace('@', dir->path());
    if (!imagedir.isEmpty())
        setImageDir(imagedir);
    if (exists)
        QVERIFY(QDir().mkpath(imagedir));
    auto w = makeViewer();

    // Two clock readings enclose the snapshot, so the time in its name can be checked without
    // knowing it beforehand.
    const QDateTime before = QDateTime::currentDateTime();
    capture ? w->SceneSaveTriggered() : w->ViewSaveTriggered();
    const QDateTime after = QDateTime::currentDateTime();

    const QString path = only(expectedFolder);
    QVERIFY2(!path.isEmpty(), qPrintable(pngsIn(expectedFolder).join(',')));
    const QString name = QFileInfo(path).fileName();
    const QString prefix = capture ? "shot" : "view";
    QVERIFY2(name.startsWith(prefix) && name.endsWith(".png"), qPrintable(name));
    // The prefix has four letters. The time then takes 19 characters: four for the year, two for
    // each of the five other fields, and five dashes.
    const QDateTime named = QDateTime::fromString(name.mid(4, 19), "yyyy-MM-dd-hh-mm-ss");
    // Names hold whole seconds, so the lower limit is cut down to its second. A snapshot begun at
    // 5.7 s is named 5 s, which would otherwise seem too early.
    QVERIFY2(named.isValid() && named >= before.addMSecs(-before.time().msec()) && named <= after,
             qPrintable(name));
    QCOMPARE(log.confirmed, QStringList{"Open:" + path});
    QVERIFY(log.failed.isEmpty());
    QVERIFY(log.opened.isEmpty()); // answered No
}

void TestSnapshots::sizes_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("doubled");
    QTest::newRow("capture") << true << false;
    QTest::newRow("capture in double size") << true << true;
    QTest::newRow("save") << false << false;
}

void TestSnapshots::sizes()
{
    QFETCH(bool, capture);
    QFETCH(bool, doubled);
    auto w = makeViewer();
    const QSize shown = doubled ? Capture * 2 : Capture;
    if (doubled) {
        // The scene grows when the next frame arrives, so one is delivered after the switch and
        // the test waits for 5184x3888 before it places the mark.
        w->liveItem()->setDoubleSize(true);
        backend->last->deliver(halvesFrame());
        QTRY_COMPARE(w->annotationScene()->sceneRect().size(), QSizeF(shown));
    }
    // An annotation at the top right corner of the picture.
    auto *mark = w->annotationScene()->addRect(shown.width() - 200, 0, 200, 200, QPen(Qt::NoPen),
                                               QBrush(Qt::green));
    // Raised above the picture so that it is visible in the snapshot.
    mark->setZValue(10);
    capture ? w->SceneSaveTriggered() : w->ViewSaveTriggered();

    const QImage shot(only(dir->path() + "/picture"));
    QVERIFY(!shot.isNull());
    // Save stores the view, so its size is that of the widget whatever the camera delivers. The
    // colour positions below apply to the whole scene and are skipped.
    if (!capture) {
        QCOMPARE(shot.size(), w->graphicsView()->size());
        return;
    }
    QCOMPARE(shot.size(), shown);
    // The samples lie in the middle of each half, at x = 648 and 1944 for the normal size, well
    // away from the border between the colours. The mark is sampled at its centre, 100 pixels from
    // the top and the right edge.
    const int w4 = shot.width() / 4, h2 = shot.height() / 2;
    QVERIFY(near(shot.pixelColor(w4, h2), Qt::red));
    QVERIFY(near(shot.pixelColor(3 * w4, h2), Qt::blue));
    QVERIFY(near(shot.pixelColor(shown.width() - 100, 100), Qt::green));
}

void TestSnapshots::frozenPictureIsStored()
{
    auto w = makeViewer();
    w->liveItem()->camera.session().paused = true;
    // Yellow differs from red by a full green channel, so the check fails if this later frame
    // reaches the snapshot.
    backend->last->deliver(halvesFrame(Qt::yellow, Qt::yellow));
    QTest::qWait(100);
    w->SceneSaveTriggered();
    const QImage shot(only(dir->path() + "/picture"));
    QVERIFY(near(shot.pixelColor(shot.width() / 4, shot.height() / 2), Qt::red));
}

void TestSnapshots::sameSecondKeepsTheFirst()
{
    auto w = makeViewer();
    // Snapshots already taken in this second and the next few: the new one goes beside.
    const QString folder = dir->path() + "/picture";
    QVERIFY(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Ten seconds' worth of names are taken, so the snapshot still meets an existing one if the
    // clock moves on before it is saved.
    for (int s = 0; s < 10; ++s) {
        const QString name = "shot" + now.addSecs(s).toString("yyyy-MM-dd-hh-mm-ss") + ".png";
        QFile f(folder + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("first") == 5);
        taken << name;
    }
    w->SceneSaveTriggered();
    QStringList files = pngsIn(folder);
    for (const QString &name : taken) {
        // removeOne() also proves that the file is still there. What remains once all ten are
        // taken out is the new snapshot.
        QVERIFY(files.removeOne(name));
        QFile f(folder + '/' + name);
        QVERIFY(f.open(QIODevice::ReadOnly) && f.readAll() == "first"); // untouched
    }
    QCOMPARE(files.size(), 1);
    // The time is unchanged and the second picture of that second gets "-2" before the extension.
    QVERIFY2(QRegularExpression("^shot[-0-9]{19}-2\\.png$").match(files.first()).hasMatch(),
             qPrintable(files.first()));
    QCOMPARE(log.confirmed, QStringList{"Open:" + folder + '/' + files.first()});
}

void TestSnapshots::yesOpensThePicture()
{
    auto w = makeViewer();
    // The dialogs read the answer through their reference when asked, so setting it after the
    // viewer was made still works.
    log.answer = QMessageBox::Yes;
    w->SceneSaveTriggered();
    const QString path = only(dir->path() + "/picture");
    QCOMPARE(log.opened, QStringList{path});
}

void TestSnapshots::failureSaysWhyAndLeavesNothing_data()
{
    QTest::addColumn<QString>("options"); // tmpfs mount options of the chosen folder
    QTest::addColumn<bool>("fill");       // the folder's disk filled up first
    // The first folder refuses any new file. The second accepts one but has no room for its
    // contents, so the failure comes while writing.
    QTest::newRow("read-only folder") << "ro,size=1m" << false;
    QTest::newRow("full disk") << "size=256k" << true;
}

void TestSnapshots::failureSaysWhyAndLeavesNothing()
{
    QFETCH(QString, options);
    QFETCH(bool, fill);
    const QString folder = dir->path() + "/mounted";
    QVERIFY(QDir().mkpath(folder));
    // Declared before the viewer, so the viewer is gone when this is unmounted, and the mount is
    // gone before the temporary folder is deleted.
    Tmpfs tmpfs(folder, options);
    if (!tmpfs.mounted())
        QSKIP("mounting a tmpfs needs the right to mount");
    if (fill) {
        QFile filler(folder + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes are buffered, so a full disk may not show until flush(). Both must succeed for
        // the loop to go on, and it ends once the folder takes no further block.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Listed after the filling, so the filler file belongs to the expected contents and any
    // remains of the snapshot stand out.
    const QStringList before = pngsIn(folder);
    setImageDir(folder);
    auto w = makeViewer();
    // With Yes as the answer, a success question shown by mistake would also open a file and be
    // caught below.
    log.answer = QMessageBox::Yes;
    w->SceneSaveTriggered();

    QVERIFY(log.confirmed.isEmpty());
    QCOMPARE(log.failed.size(), 1);
    QVERIFY2(log.failed[0].contains(folder + "/shot"), qPrintable(log.failed[0]));
    // The first line names the file, and section() returns what follows it, which must not be
    // empty.
    QVERIFY2(!log.failed[0].section('\n', 1).isEmpty(), qPrintable(log.failed[0])); // the reason
    QVERIFY(log.opened.isEmpty());
    QCOMPARE(pngsIn(folder), before);
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestSnapshots)
#include "tst_snapshots.moc"
