// The launcher as a user meets it, under its own X server: ./Tolvane runs from a run
// folder; an activate message starts ./twinora as its child, a second one reaches the
// comparison program through the launcher, and the "Exit" button ends both. Stopped from
// outside (SIGTERM), it still ends its children.

#include "shared/messages.h"
#include "standins.h"
#include "xsession.h"

#include <QFile>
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

private:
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
    QVERIFY2(session.start(), qPrintable(session.why()));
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
    launcher.setProcessEnvironment(session.env());
    launcher.setWorkingDirectory(runDir);
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start("./Tolvane", QStringList());
    if (!launcher.waitForStarted(5000))
        return 0;
    // The launcher binds its port before it shows its window.
    const bool shown = !session.waitForWindow({"--name", "Tolvane widget"}, 10000).isEmpty();
    return shown ? launcher.processId() : 0;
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
    const QByteArray navigator = x({"search", "--name", "Tolvane widget"}).split('\n').first();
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

    // "Exit" sits in the middle of the ring, at (56, 56) with 48 × 48.
    const QByteArray geometry = x({"getwindowgeometry", "--shell", QString::fromLatin1(navigator)});
    int left = -1, top = -1;
    for (const QByteArray &line : geometry.split('\n')) {
        if (line.startsWith("X="))
            left = line.mid(2).toInt();
        if (line.startsWith("Y="))
            top = line.mid(2).toInt();
    }
    QVERIFY2(left >= 0 && top >= 0, geometry.constData());
    x({"mousemove", "--sync", QString::number(left + 80), QString::number(top + 80)});
    x({"click", "1"});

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

QTEST_GUILESS_MAIN(TestLauncherE2e)
#include "tst_launcher.moc"
