// The launcher's buttons pressed over and over against a run folder of stand-in programs
// (real processes): whatever is started and stopped, no child is left behind, as a zombie
// or running, and no descriptor stays open.

#include "launcher/tolvane.h"
#include "launcher/userwarning.h"
#include "standins.h"
#include "toolprocesses/toolprocesses.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Every start and stop the buttons can cause, once each per cycle: exclusions, a tool
// that ignores SIGTERM, one that leaves a child of its own, one that ends by itself while
// it may be stopped at the same moment, and one whose program cannot be run.
const int Cycles = 500;

struct ChildCount {
    int all = 0;
    int zombies = 0;
};

ChildCount ourChildren()
{
    ChildCount count;
    for (qint64 pid : StandIns::childrenNamed(::getpid())) {
        ++count.all;
        if (StandIns::processState(pid) == 'Z')
            ++count.zombies;
    }
    return count;
}

// What the event loop does between two clicks of the user.
void betweenClicks()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestLauncherChurn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startStopCyclesLeaveNothingBehind();

private:
    QTemporaryDir folder;
    QString runDir;
    int warnings = 0;
};

void TestLauncherChurn::initTestCase()
{
    QVERIFY(folder.isValid());
    const QString dir = folder.path();
    QVERIFY(StandIns::writeScript(dir, "WTolvane", "exec sleep 60"));
    QVERIFY(StandIns::writeScript(dir, "tessle", "trap '' TERM\nexec sleep 60"));
    QVERIFY(StandIns::writeScript(dir, "pagelens", "sleep 60 &\nwait"));
    QVERIFY(StandIns::writeScript(dir, "Recwell", "exit 0"));
    // No twinora: its button fails to start it every time.
    runDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    UserWarning::setHandler([this](QWidget *, const QString &, const QString &) { ++warnings; });
}

void TestLauncherChurn::cleanupTestCase()
{
    UserWarning::setHandler({});
    QDir::setCurrent(runDir);
}

void TestLauncherChurn::startStopCyclesLeaveNothingBehind()
{
    const int descriptorsBefore = StandIns::openDescriptors();
    int mostChildren = 0;
    {
        Tolvane window;
        const ToolProcesses &tools = window.toolProcesses();
        const int descriptorsWithLauncher = StandIns::openDescriptors();
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            window.openWTolvane();
            window.tessleic();     // stops the viewer
            window.pagelens();     // stops the fast capture
            window.openRecord();   // ends by itself, soon
            window.openCompare();  // cannot be run
            window.openWTolvane(); // stops the file manager
            betweenClicks();
            // A program that cannot be run is reported once its child has tried exec;
            // the user's next click comes later than that.
            QTRY_COMPARE(warnings, cycle + 1);
            mostChildren = qMax(mostChildren, ourChildren().all);
            window.openWTolvane(); // stops the viewer
            if (tools.process(Tolvane::Record))
                window.openRecord();
            betweenClicks();
            for (int tool = 0; tool < Tolvane::ToolCount; ++tool) {
                QVERIFY2(!tools.process(tool),
                         qPrintable(QStringLiteral("cycle %1: tool %2 still held").arg(cycle).arg(tool)));
            }
        }
        const ChildCount left = ourChildren();
        QVERIFY2(left.zombies == 0, qPrintable(QStringLiteral("%1 zombies").arg(left.zombies)));
        QVERIFY2(left.all == 0, qPrintable(QStringLiteral("%1 children left").arg(left.all)));
        // A killed tool's own children are orphans, no longer ours: found by their folder.
        QTRY_COMPARE(StandIns::processesWorkingIn(folder.path()).size(), 0);
        QCOMPARE(StandIns::openDescriptors(), descriptorsWithLauncher);
    }
    betweenClicks();
    QCOMPARE(ourChildren().all, 0);
    QCOMPARE(StandIns::openDescriptors(), descriptorsBefore);
    qInfo("%d cycles, at most %d children at once, %d descriptors before and after", Cycles,
          mostChildren, descriptorsBefore);
}

QTEST_MAIN(TestLauncherChurn)
#include "tst_launcherchurn.moc"
