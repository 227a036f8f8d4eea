// The launcher as a user meets it, under its own X server: ./Tolvane runs from a run
// folder; an activate message starts ./twinora as its child, a second one reaches the
// comparison program through the launcher, and the "Exit" button ends both. Stopped from
// outside (SIGTERM), it still ends its children. Each of its buttons starts what it
// names; the screen recorder stopped by a second press leaves a file that plays; three
// pictures chosen in the picture browser reach three panes of the comparison program,
// which the launcher starts for it.

#include "recordingprobe.h"
#include "settingsscope.h"
#include "shared/messages.h"
#include "standins.h"
#include "xsession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

void sendActivate()
{
    QUdpSocket sender;
    const QByteArray text(Messages::activate());
    QCOMPARE(sender.writeDatagram(text, Messages::localHost(), Messages::LauncherPort),
             qint64(text.size()));
}

// On a failed check the launcher is still running: ask it to quit as a user's session
// would (SIGTERM), so that it still ends its own children, and kill it only if it hangs.
struct EndOnExit {
    QProcess &process;
    ~EndOnExit() { XSession::end(process); }
};

} // namespace

class TestLauncherE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void activateStartsThenRelaysAndExitEndsBoth();
    void terminatedLauncherEndsItsChildren();
    void eachButtonStartsWhatItNames_data();
    void eachButtonStartsWhatItNames();
    void secondScreenRecordPressLeavesPlayableFile();
    void picturesChosenInPagelensReachTwinora();

private:
    // Clicks the navigator's button at (x, y, 48, 48) of the window.
    void clickButton(const QPoint &topLeft);
    QPoint navigatorTopLeft();
    // Waits for the launcher's one child named `name`; its pid, or 0.
    qint64 waitForChild(qint64 launcherPid, const QByteArray &name, int timeoutMs = 15000);
    QString navigatorWindow; // the launcher's, once it showed
    QTemporaryDir scratch;
    QString pictures; // the picture folder ("imagedir") of the programs started
    QString officeLog; // what the stand-in soffice was started with
    // Starts ./Tolvane from the run folder; its pid, once its navigator shows.
    qint64 startLauncher(QProcess &launcher);
    // Sends the activate message and waits for the launcher's comparison child; its pid.
    qint64 startComparison(qint64 launcherPid);
    QByteArray x(const QStringList &arguments) { return session.run("xdotool", arguments).trimmed(); }
    bool hidden(const QByteArray &window);
    XSession session;
};

void TestLauncherE2e::initTestCase()
{
    // Without its picture the navigator has no size and nothing to click.
    QVERIFY(QFile::exists(QStringLiteral(TOLVANE_RUN_DIR "/images/Navigator.png")));
    // The comparison program's panes are placed for this size.
    QVERIFY2(session.start("1920x1080x24"), qPrintable(session.why()));
    QVERIFY(scratch.isValid());
    pictures = scratch.filePath("pictures");
    QVERIFY(QDir().mkpath(pictures));
    QVERIFY(SettingsScope::writeConf("kelbrin-tech", "worksetting",
                                     "[General]\nimagedir=" + pictures.toUtf8() + "\n"));
    QVERIFY(QDir().mkpath(scratch.filePath("bin")));
    officeLog = scratch.filePath("soffice.log");
    QVERIFY(StandIns::writeScript(scratch.filePath("bin"), "soffice", "echo \"$*\" >> \"$OFFICE_LOG\""));
}

QPoint TestLauncherE2e::navigatorTopLeft()
{
    // Asked again while a starting program makes and drops windows, a query may fail.
    QPoint topLeft(-1, -1);
    for (int attempt = 0; attempt < 20 && topLeft.x() < 0; ++attempt) {
        if (attempt > 0)
            QTest::qWait(250);
        const QByteArray geometry = x({"getwindowgeometry", "--shell", navigatorWindow});
        for (const QByteArray &line : geometry.split('\n')) {
            if (line.startsWith("X="))
                topLeft.setX(line.mid(2).toInt());
            if (line.startsWith("Y="))
                topLeft.setY(line.mid(2).toInt());
        }
    }
    return topLeft;
}

void TestLauncherE2e::clickButton(const QPoint &button)
{
    const QPoint window = navigatorTopLeft();
    QVERIFY(window.x() >= 0 && window.y() >= 0);
    const QPoint centre = window + button + QPoint(24, 24);
    x({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
    x({"click", "1"});
    // Away again, so the next click on this button is a new press.
    x({"mousemove", "--sync", QString::number(window.x() - 40), QString::number(window.y() - 40)});
}

qint64 TestLauncherE2e::waitForChild(qint64 launcherPid, const QByteArray &name, int timeoutMs)
{
    QList<qint64> found;
    QElapsedTimer clock;
    for (clock.start(); clock.elapsed() < timeoutMs && found.size() != 1; QTest::qWait(100))
        found = StandIns::childrenNamed(launcherPid, name);
    return found.size() == 1 ? found.first() : 0;
}

bool TestLauncherE2e::hidden(const QByteArray &window)
{
    return session.run("xprop", {"-id", QString::fromLatin1(window), "_NET_WM_STATE"})
        .contains("_NET_WM_STATE_HIDDEN");
}

qint64 TestLauncherE2e::startLauncher(QProcess &launcher)
{
    const QString runDir = QStringLiteral(TOLVANE_RUN_DIR);
    if (!QFileInfo(runDir + "/twinora").isExecutable())
        return 0;
    QProcessEnvironment env = session.env();
    env.insert("TOLVANE_SIMULATED_DEVICES", "doccam");
    env.insert("PATH", scratch.filePath("bin") + ":" + env.value("PATH"));
    env.insert("OFFICE_LOG", officeLog);
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(runDir);
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start("./Tolvane", QStringList());
    if (!launcher.waitForStarted(5000))
        return 0;
    // The launcher binds its port before it shows its window.
    navigatorWindow = session.waitForWindow({"--name", "^Tolvane widget$"}, 10000);
    return navigatorWindow.isEmpty() ? 0 : launcher.processId();
}

qint64 TestLauncherE2e::startComparison(qint64 launcherPid)
{
    sendActivate();
    QList<qint64> compare;
    QElapsedTimer clock;
    for (clock.start(); clock.elapsed() < 10000 && compare.size() != 1; QTest::qWait(100))
        compare = StandIns::childrenNamed(launcherPid, "twinora");
    return compare.size() == 1 ? compare.first() : 0;
}

void TestLauncherE2e::activateStartsThenRelaysAndExitEndsBoth()
{
    QProcess launcher;
    EndOnExit endLauncher{launcher};
    const qint64 launcherPid = startLauncher(launcher);
    QVERIFY2(launcherPid, "the launcher did not show its navigator");
    const qint64 comparePid = startComparison(launcherPid);
    QVERIFY2(comparePid, "no comparison program as the launcher's child");

    // Once its window shows, it listens; minimised, it must come back on the relay.
    QByteArray compareWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(compareWindow = x({"search", "--onlyvisible", "--pid",
                                                  QString::number(comparePid)})).isEmpty(),
                             20000);
    compareWindow = compareWindow.split('\n').first();
    x({"windowminimize", "--sync", QString::fromLatin1(compareWindow)});
    QTRY_VERIFY_WITH_TIMEOUT(hidden(compareWindow), 5000);

    sendActivate(); // through the launcher to the running comparison program
    QTRY_VERIFY_WITH_TIMEOUT(!hidden(compareWindow), 10000);
    QCOMPARE(StandIns::childrenNamed(launcherPid, "twinora"), QList<qint64>{comparePid});

    clickButton(QPoint(56, 56)); // "Exit", in the middle of the ring

    QVERIFY2(launcher.waitForFinished(10000), "the launcher did not quit on Exit");
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(!StandIns::processExists(comparePid),
                              "the comparison program outlived the launcher", 5000);
}

// SIGTERM, as a session's logout or Ctrl+C in scripts/demo sends it: the launcher quits
// normally and ends the comparison program it started.
void TestLauncherE2e::terminatedLauncherEndsItsChildren()
{
    QProcess launcher;
    EndOnExit endLauncher{launcher};
    const qint64 launcherPid = startLauncher(launcher);
    QVERIFY2(launcherPid, "the launcher did not show its navigator");
    const qint64 comparePid = startComparison(launcherPid);
    QVERIFY2(comparePid, "no comparison program as the launcher's child");

    launcher.terminate();
    QVERIFY2(launcher.waitForFinished(10000), "the launcher did not quit on SIGTERM");
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(!StandIns::processExists(comparePid),
                              "the comparison program outlived the launcher", 5000);
}

void TestLauncherE2e::eachButtonStartsWhatItNames_data()
{
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QByteArray>("program"); // empty: a new presentation
    QTest::newRow("File Management") << QPoint(56, 0) << QByteArray("pagelens");
    QTest::newRow("Document Camera") << QPoint(5, 32) << QByteArray("WTolvane");
    QTest::newRow("Open PPT") << QPoint(5, 80) << QByteArray();
    QTest::newRow("Screen Record") << QPoint(56, 110) << QByteArray("Recwell");
    QTest::newRow("Pic Comparison") << QPoint(105, 80) << QByteArray("twinora");
    QTest::newRow("Fast Capture") << QPoint(105, 32) << QByteArray("tessle");
}

// Pressed once, each tool runs as the launcher's child and shows its window; pressed
// again, it is gone. "Open PPT" starts LibreOffice (a stand-in) for one presentation.
void TestLauncherE2e::eachButtonStartsWhatItNames()
{
    QFETCH(QPoint, button);
    QFETCH(QByteArray, program);
    QProcess launcher;
    EndOnExit endLauncher{launcher};
    const qint64 launcherPid = startLauncher(launcher);
    QVERIFY2(launcherPid, "the launcher did not show its navigator");

    clickButton(button);
    if (program.isEmpty()) {
        const auto started = [this] {
            QFile log(officeLog);
            return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(started(), QByteArray("--impress\n"), 10000);
        QFile::remove(officeLog);
        return;
    }
    const qint64 child = waitForChild(launcherPid, program);
    QVERIFY2(child, "the button started no such child");
    QVERIFY2(!session.waitForWindow({"--pid", QString::number(child)}, 30000).isEmpty(),
             "its window did not show");
    clickButton(button);
    QTRY_VERIFY2_WITH_TIMEOUT(!StandIns::processExists(child), "a second press did not stop it", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(RecordingProbe::processesWritingInto(pictures).isEmpty(), 10000);
    for (const QString &f : QDir(pictures).entryList(QDir::Files))
        QFile::remove(QDir(pictures).filePath(f));
}

// The launcher's second press kills the recorder (QProcess::close()); the recording up
// to then still plays, and its encoder does not stay behind.
void TestLauncherE2e::secondScreenRecordPressLeavesPlayableFile()
{
    QProcess launcher;
    EndOnExit endLauncher{launcher};
    const qint64 launcherPid = startLauncher(launcher);
    QVERIFY2(launcherPid, "the launcher did not show its navigator");
    const QPoint screenRecord(56, 110);
    clickButton(screenRecord);
    const qint64 recorder = waitForChild(launcherPid, "Recwell");
    QVERIFY(recorder);
    QVERIFY(!session.waitForWindow({"--name", "^Recwell$"}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!RecordingProbe::processesWritingInto(pictures).isEmpty(), 10000);
    QTest::qWait(2500); // the encoder's start, then two seconds

    clickButton(screenRecord);
    QTRY_VERIFY_WITH_TIMEOUT(!StandIns::processExists(recorder), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(RecordingProbe::processesWritingInto(pictures).isEmpty(),
                              "the encoder outlived the recorder", 10000);
    const QStringList files = QDir(pictures).entryList({"record-*.mkv"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const RecordingProbe::Playable file = RecordingProbe::probe(QDir(pictures).filePath(files.first()));
    QVERIFY2(file.ok, qPrintable(file.error));
    QCOMPARE(file.size, QSize(1920, 1080));
    qInfo("the recording plays %.2f s", file.seconds);
    QVERIFY(file.seconds > 1.0 && file.seconds < 5.0);
    QFile::remove(QDir(pictures).filePath(files.first()));
}

// Three pictures with non-ASCII names, chosen in pagelens (Ctrl+A, Ctrl+Return) while
// no comparison program runs: the launcher starts twinora and its three panes show them.
void TestLauncherE2e::picturesChosenInPagelensReachTwinora()
{
    const struct { const char *name; QColor colour; } chosen[] = {
        {"rot Ärger.png", Qt::red}, {"grün 緑.png", Qt::green}, {"bleu été.png", Qt::blue}};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir(pictures).filePath(QString::fromUtf8(chosen[i].name));
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(chosen[i].colour);
        QVERIFY(image.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)); // newest first: red, green, blue
        QVERIFY(file.setFileTime(now.addSecs(-10 * i), QFileDevice::FileModificationTime));
    }

    QProcess launcher;
    EndOnExit endLauncher{launcher};
    const qint64 launcherPid = startLauncher(launcher);
    QVERIFY2(launcherPid, "the launcher did not show its navigator");
    clickButton(QPoint(56, 0)); // File Management
    const qint64 browser = waitForChild(launcherPid, "pagelens");
    QVERIFY(browser);
    const QString window = session.waitForWindow({"--pid", QString::number(browser)});
    QVERIFY2(!window.isEmpty(), "pagelens showed no window");
    QVERIFY(StandIns::childrenNamed(launcherPid, "twinora").isEmpty());

    x({"windowactivate", "--sync", window});
    x({"key", "--clearmodifiers", "ctrl+a"});
    x({"key", "--clearmodifiers", "ctrl+Return"});
    QVERIFY2(waitForChild(launcherPid, "twinora"), "the launcher started no comparison program");

    // Centres of the three panes of "3 Div" on a 1920 × 1080 desktop.
    const QPoint centres[3] = {{348, 548}, {976, 548}, {1604, 548}};
    const auto panesShow = [&] {
        const QImage shot = session.screenshot();
        for (int i = 0; i < 3; ++i)
            if (!XSession::near(shot.pixelColor(centres[i]), chosen[i].colour, 16))
                return false;
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(panesShow(), "the three pictures are not in the three panes", 20000);
}

QTEST_GUILESS_MAIN(TestLauncherE2e)
#include "tst_launcher.moc"
