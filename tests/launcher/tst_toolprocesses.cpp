// ToolProcesses with stand-in programs: shell scripts written into a temporary working
// folder, started by relative path as the launcher starts its tools.

#include "standins.h"
#include "toolprocesses/toolprocesses.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Presses, stops and quits tools through ToolProcesses, then asks the operating system by pid what
// became of the children. Each test gets a fresh folder as its current directory, writes its
// scripts there with StandIns and addresses a tool by its index in the entry table. A pid has to
// be noted while the tool runs, since process() gives null once the tool is stopped or forgotten.
// Results that arrive as signals are awaited with the QTRY macros, which keep the event loop
// running.
class TestToolProcesses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggleStartsThenStops();
    void exclusionsStopOnlyTheExcluded();
    void failedStartIsForgottenAtOnce_data();
    void failedStartIsForgottenAtOnce();
    void finishedIsReportedAndForgotten();
    void quitEndsEveryChild();
    void wholeGroupEndsWhatTheToolStarted_data();
    void wholeGroupEndsWhatTheToolStarted();

private:
    QString dir() const { return folder->path(); }
    QScopedPointer<QTemporaryDir> folder;
    QString previousDir;
};

void TestToolProcesses::init()
{
    // Qt Test calls this before each test function and each data row, so a script or helper file
    // left by one run cannot be found by the next.
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    previousDir = QDir::currentPath();
    // The entries begin with ./ and so resolve against the current directory; without this switch
    // no script would be found.
    QVERIFY(QDir::setCurrent(dir()));
}

void TestToolProcesses::cleanup()
{
    // Leaves the folder before it is deleted, so the process is not left in a directory that no
    // longer exists.
    QDir::setCurrent(previousDir);
    folder.reset();
}

void TestToolProcesses::toggleStartsThenStops()
{
    // exec replaces the shell with sleep, so the pid QProcess knows is that of the long-running
    // program itself.
    QVERIFY(StandIns::writeScript(dir(), "tool", "exec sleep 60"));
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./tool", {}}});

    tools.toggle(0);
    QVERIFY(tools.process(0));
    QVERIFY(tools.process(0)->waitForStarted(5000));
    const qint64 pid = tools.process(0)->processId();
    QCOMPARE(StandIns::processState(pid) == 'Z', false);
    QVERIFY(StandIns::processExists(pid));

    tools.toggle(0);
    QVERIFY(!tools.process(0));
    // Checked without waiting, so toggle() must have ended the child and collected its exit status
    // by the time it returns; an uncollected child keeps its pid.
    QVERIFY2(!StandIns::processExists(pid), "stopped child is still there (zombie?)");
}

void TestToolProcesses::exclusionsStopOnlyTheExcluded()
{
    for (const char *name : {"a", "b", "c"})
        QVERIFY(StandIns::writeScript(dir(), name, "exec sleep 60"));
    // c stops a; b stands apart.
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./a", {}}, {"./b", {}}, {"./c", {0}}});
    // The second field of an entry holds indexes: the {0} on c names a, so pressing 2 must empty
    // slot 0 and leave slot 1 alone.
    tools.toggle(0);
    tools.toggle(1);
    QVERIFY(tools.process(0)->waitForStarted(5000));
    const qint64 a = tools.process(0)->processId();

    tools.toggle(2);
    QVERIFY(!tools.process(0));
    QVERIFY(tools.process(1));
    QVERIFY(tools.process(2));
    QVERIFY(!StandIns::processExists(a));
}

void TestToolProcesses::failedStartIsForgottenAtOnce_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing program") << false;
    QTest::newRow("not executable") << true;
}

void TestToolProcesses::failedStartIsForgottenAtOnce()
{
    QFETCH(bool, exists);
    // Both rows use the entry ./tool: for false there is no such file, for true it exists but is
    // written without permission to run.
    if (exists)
        QVERIFY(StandIns::writeScript(dir(), "tool", "exec sleep 60", false));
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./tool", {}}});
    QSignalSpy failed(&tools, &ToolProcesses::failedToStart);
    // Watched although nothing should arrive: a failed start must not be reported as a finished
    // run as well.
    QSignalSpy finished(&tools, &ToolProcesses::finished);

    tools.toggle(0);
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(!tools.process(0));
    QCOMPARE(failed.at(0).at(0).toInt(), 0);
    QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("./tool"));
    QVERIFY(!failed.at(0).at(2).toString().isEmpty());

    // The next press starts again rather than only forgetting a dead child.
    QVERIFY(StandIns::writeScript(dir(), "tool", "exec sleep 60"));
    // Had the failed child kept its slot, this press would count as a stop and process(0) would be
    // null.
    tools.toggle(0);
    QVERIFY(tools.process(0));
    QVERIFY(tools.process(0)->waitForStarted(5000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
}

void TestToolProcesses::finishedIsReportedAndForgotten()
{
    QVERIFY(StandIns::writeScript(dir(), "tool", "exit 3"));
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./tool", {}}});
    QSignalSpy finished(&tools, &ToolProcesses::finished);
    bool forgottenWhenReported = false;
    // Looks at the slot while the signal is being delivered, because a listener must already find
    // it empty.
    connect(&tools, &ToolProcesses::finished, &tools,
            [&](int tool) { forgottenWhenReported = !tools.process(tool); });

    tools.toggle(0);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QCOMPARE(finished.at(0).at(1).toInt(), 3);
    QCOMPARE(finished.at(0).at(2).value<QProcess::ExitStatus>(), QProcess::NormalExit);
    QVERIFY(forgottenWhenReported);

    tools.toggle(0); // starts again
    QVERIFY(tools.process(0));
    // A second report shows that the new child is connected just as the first was.
    QTRY_COMPARE(finished.count(), 2);
}

void TestToolProcesses::quitEndsEveryChild()
{
    QVERIFY(StandIns::writeScript(dir(), "polite", "exec sleep 60"));
    // SIGTERM stays ignored across exec: only a kill ends it.
    QVERIFY(StandIns::writeScript(dir(), "stubborn", "trap '' TERM\nexec sleep 60"));
    QVERIFY(StandIns::writeScript(dir(), "brief", "exit 0"));
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./polite", {}}, {"./stubborn", {}}, {"./brief", {}}});
    // Collected before quit(), which empties the slots.
    QList<qint64> pids;
    for (int tool = 0; tool < 3; ++tool) {
        tools.toggle(tool);
        QVERIFY(tools.process(tool)->waitForStarted(5000));
        pids << tools.process(tool)->processId();
    }
    QVERIFY(tools.process(2)->waitForFinished(5000)); // ended, not yet forgotten
    QTest::qWait(100); // let the stubborn shell install its trap before exec

    const int graceMs = 300;
    QElapsedTimer clock;
    clock.start();
    tools.quit(graceMs);
    const qint64 took = clock.elapsed();

    for (int tool = 0; tool < 3; ++tool)
        QVERIFY(!tools.process(tool));
    for (qint64 pid : pids)
        QVERIFY2(!StandIns::processExists(pid), qPrintable(QString("pid %1 left").arg(pid)));
    // With graceMs at 300 the call must take at least 280 ms, 20 being leeway, and less than 3300
    // ms. Only the stubborn child uses up the grace time: the polite one dies of SIGTERM and the
    // brief one has already ended.
    QVERIFY2(took >= graceMs - 20, "the stubborn child was killed without a grace time");
    QVERIFY2(took < graceMs + 3000, "quitting waited far too long");
}

void TestToolProcesses::wholeGroupEndsWhatTheToolStarted_data()
{
    QTest::addColumn<bool>("byQuit");
    QTest::addColumn<bool>("stubborn");
    QTest::newRow("second press") << false << false;
    QTest::newRow("quit") << true << false;
    QTest::newRow("quit, helper ignores SIGTERM") << true << true;
}

void TestToolProcesses::wholeGroupEndsWhatTheToolStarted()
{
    QFETCH(bool, byQuit);
    QFETCH(bool, stubborn);
    // The tool starts a helper of its own and tells its pid.
    const QByteArray trap = stubborn ? "trap '' TERM\n" : "";
    // The trap comes first so that the background sleep inherits the ignored signal. $! is the pid
    // of that sleep, and wait keeps the shell alive until it is stopped.
    QVERIFY(StandIns::writeScript(dir(), "tool", trap + "sleep 60 &\necho $! > helper\nwait"));
    // The helper is a child of the shell and not of this process, so QProcess has no handle on it;
    // a signal to the process group reaches both.
    ToolProcesses tools(QVector<ToolProcesses::ToolEntry>{{"./tool", {}}}, ToolChild::WholeGroup);
    tools.toggle(0);
    QFile helperFile(QDir(dir()).filePath("helper"));
    // The shell creates the file before echo fills it, and an empty file would be read as pid 0.
    QTRY_VERIFY(helperFile.size() > 0);
    QVERIFY(helperFile.open(QIODevice::ReadOnly));
    const qint64 helper = helperFile.readAll().trimmed().toLongLong();
    // Without this check a helper that had not run at all would pass the final test, which accepts
    // state 0.
    QVERIFY(StandIns::processState(helper) != 0);

    if (byQuit)
        tools.quit(300);
    else
        tools.toggle(0);
    QVERIFY(!tools.process(0));
    // An orphan now: reaped by whoever adopted it, or left a zombie there; never running.
    QTRY_VERIFY(StandIns::processState(helper) == 0 || StandIns::processState(helper) == 'Z');
}

QTEST_GUILESS_MAIN(TestToolProcesses)
#include "tst_toolprocesses.moc"
