// The navigator window: its shape and place, its buttons, the tools it starts and stops
// (stand-in scripts in a temporary working folder), the activate message on the real
// port 12344 and its relay to 12345, and "Open PPT" through the automation seam.

#include "platform/automation/automationobject.h"
#include "shared/messages.h"
#include "launcher/qbutton.h"
#include "standins.h"
#include "launcher/tolvane.h"
#include "toolprocesses/toolprocesses.h"
#include "launcher/userwarning.h"

#include <QBitmap>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

using Tool = Tolvane::Tool;

// Ties each tool button to its tool and to the script that stands in for its program. init()
// writes one script per entry, and exclusionsAndToggles() walks the table to check which tools
// run. "Open PPT" and "Exit" are not listed, as they have no tool.
const struct {
    const char *toolTip;
    Tool tool;
    const char *program;
} toolButtons[] = {
    {"File Management", Tolvane::File, "pagelens"},
    {"Document Camera", Tolvane::Viewer, "WTolvane"},
    {"Screen Record", Tolvane::Record, "Recwell"},
    {"Pic Comparison", Tolvane::Compare, "twinora"},
    {"Fast Capture", Tolvane::Capture, "tessle"},
};

// An unknown tool tip is a mistake in the test itself, so qFatal ends the whole run, and no value
// has to be returned after the loop.
Tool toolOf(const QString &toolTip)
{
    for (const auto &b : toolButtons) {
        if (toolTip == QLatin1String(b.toolTip))
            return b.tool;
    }
    qFatal("no tool button %s", qPrintable(toolTip));
}

// Returns null if no button has this tool tip; click() and the callers that keep the pointer check
// for that.
QButton *button(const Tolvane &window, const QString &toolTip)
{
    for (QButton *b : window.findChildren<QButton *>()) {
        if (b->toolTip() == toolTip)
            return b;
    }
    return nullptr;
}

// A failed QVERIFY leaves only this helper. The failure is recorded, but the calling test goes on
// with its next line.
void click(QButton *b, Qt::MouseButton mouseButton = Qt::LeftButton)
{
    QVERIFY(b);
    QTest::mouseClick(b, mouseButton);
}

// Records every call made through the automation seam.
class FakeAutomation : public AutomationObject
{
public:
    // The log belongs to the test and is shared by every fake made from this one, so it must
    // outlive them all.
    FakeAutomation(QStringList *log, bool yieldsCollection, QObject *parent = nullptr)
        : AutomationObject(parent), log(log), yieldsCollection(yieldsCollection)
    {
    }
    bool isNull() const override { return false; }
    // With an invalid argument the text ends in a space, which trimmed() removes: the entry reads
    // "call Add()", while a call with true reads "call SetVisible(bool) true".
    QVariant dynamicCall(const char *function, const QVariant &argument) override
    {
        *log << QStringLiteral("call %1 %2").arg(function, argument.toString()).trimmed();
        return QVariant();
    }
    // The returned object is a child of this one and is deleted with it. It is made with
    // yieldsCollection false, so a query on it would give null.
    AutomationObject *querySubObject(const char *name) override
    {
        *log << QStringLiteral("query %1").arg(name);
        return yieldsCollection ? new FakeAutomation(log, false, this) : nullptr;
    }
    QStringList *log;
    bool yieldsCollection;
};

} // namespace

class TestTolvane : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each test function and, for those with data, around
    // each row, so each row gets its own folder, scripts and list of warnings.
    void init();
    void cleanup();

    void windowShapeAndPlace();
    void buttonsOnTheirRing();
    void leftDragMovesRightClickCloses();
    void buttonGrowsWhileHoveredAndClicksOnEveryRelease();
    void doubleClickStartsAndStopsAgain();

    void exclusionsAndToggles_data();
    void exclusionsAndToggles();
    void toolThatEndsByItselfIsForgotten();
    void failedStartWarnsAndNextPressTriesAgain();
    void failedStartWarningsDoNotNest();
    void quittingEndsEveryChild();

    void activateMessages_data();
    void activateMessages();

    void openPPTWithoutAutomationEndsWithoutEffect();
    void openPPTOpensImpressPerPress();
    void openPPTMakesTheFourCalls_data();
    void openPPTMakesTheFourCalls();

private:
    QString dir() const { return folder->path(); }
    bool bindCompareListener(QUdpSocket *socket);
    // Held by pointer so that every test can have a new folder and cleanup() can delete it at a
    // chosen moment.
    QScopedPointer<QTemporaryDir> folder;
    QString runDir;
    QStringList warnings;
};

void TestTolvane::init()
{
    // Saved before anything can fail: a failed check leaves init() early, and cleanup() still
    // needs the folder to return to.
    runDir = QDir::currentPath();
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    // exec replaces the shell with sleep under the same process id, so the id QProcess reports is
    // that of the sleeping program, and a signal sent to it reaches that program directly.
    for (const auto &b : toolButtons)
        QVERIFY(StandIns::writeScript(dir(), b.program, "exec sleep 60"));
    // The tools are started as "./name", so the working folder decides which programs are found.
    QVERIFY(QDir::setCurrent(dir()));
    warnings.clear();
    UserWarning::setHandler([this](QWidget *, const QString &title, const QString &text) {
        warnings << title + QStringLiteral(": ") + text;
    });
}

void TestTolvane::cleanup()
{
    // Handlers and creators set by a test may refer to its local variables, so both are dropped
    // before the next test runs.
    UserWarning::setHandler({});
    AutomationObject::setCreator({});
    // The working folder is left before it is deleted.
    QDir::setCurrent(runDir);
    folder.reset();
}

void TestTolvane::windowShapeAndPlace()
{
    QVERIFY(QDir::setCurrent(TOLVANE_RUN_DIR)); // where images/ lies
    // A missing file gives a null pixmap with size 0 × 0 and an empty mask. The comparisons below
    // then run on empty values, and the warning at the end says so.
    const QPixmap background(QStringLiteral("./images/Navigator.png"));
    Tolvane window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Tolvane widget"));
    QCOMPARE(window.objectName(), QStringLiteral("TolvaneClass"));
    const Qt::WindowFlags flags = Qt::Tool | Qt::X11BypassWindowManagerHint
                                  | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Other flags may be set as well; the mask requires only that none of these is absent.
    QCOMPARE(window.windowFlags() & flags, flags);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window.size(), background.size());
    QCOMPARE(window.mask(), QRegion(background.mask()));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() are the last pixels inside the area. On a 1920 × 1080 area a 160
    // × 160 background would go to (1759, 919), which leaves one pixel free at the right and at
    // the bottom.
    QCOMPARE(window.pos(), QPoint(area.right() - background.width(),
                                  area.bottom() - background.height()));
    if (background.isNull())
        qWarning("images/Navigator.png is missing: shape and size were checked empty");
}

void TestTolvane::buttonsOnTheirRing()
{
    const struct {
        const char *toolTip;
        QRect geometry;
    } expected[] = {
        {"File Management", {56, 0, 48, 48}}, {"Document Camera", {5, 32, 48, 48}},
        {"Open PPT", {5, 80, 48, 48}},        {"Screen Record", {56, 110, 48, 48}},
        {"Pic Comparison", {105, 80, 48, 48}}, {"Fast Capture", {105, 32, 48, 48}},
        {"Exit", {56, 56, 48, 48}},
    };
    Tolvane window;
    // Direct children come in the order of the parent's child list, so the table above must follow
    // the order in which the window creates its buttons.
    const QList<QButton *> buttons = window.findChildren<QButton *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QButton *b = buttons.at(i); // creation order
        QCOMPARE(b->toolTip(), QLatin1String(expected[i].toolTip));
        QCOMPARE(b->geometry(), expected[i].geometry);
        QCOMPARE(b->toolTipDuration(), 3000);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(b->isFlat());
        QVERIFY(b->pressedPixmap.isNull() && b->releasedPixmap.isNull());
    }
}

void TestTolvane::leftDragMovesRightClickCloses()
{
    Tolvane window;
    window.show();
    const QPoint start = window.pos();
    const QPoint grab = start + QPoint(20, 30);

    // The press fixes the grab offset: the global point less the window's position, here (20, 30).
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(20, 30), grab, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    // A move with only the middle button held still moves by the last left press offset.
    QMouseEvent move(QEvent::MouseMove, QPoint(), grab + QPoint(-40, -25), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    // The move's local point is (0, 0) and does not fit its global one, so only the global point
    // can give the right result: start + (20, 30) + (-40, -25) - (20, 30) = start + (-40, -25).
    QApplication::sendEvent(&window, &move);
    QCOMPARE(window.pos(), start + QPoint(-40, -25));

    QMouseEvent idle(QEvent::MouseMove, QPoint(), grab, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // With no button held the pointer is back at the grab point. If this move counted, the window
    // would return to start.
    QApplication::sendEvent(&window, &idle);
    QCOMPARE(window.pos(), start + QPoint(-40, -25));

    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!window.isVisible());
}

void TestTolvane::buttonGrowsWhileHoveredAndClicksOnEveryRelease()
{
    Tolvane window;
    QButton *b = button(window, "Open PPT");
    QVERIFY(b);
    QEvent enter(QEvent::Enter);
    // The events are sent straight to the button, so the test does not depend on where the real
    // pointer is.
    QApplication::sendEvent(b, &enter);
    QVERIFY(b->hovered);
    // Hovering adds 8 to each side of the 48 × 48 button, and the icon grows with it.
    QCOMPARE(b->size(), QSize(56, 56));
    QCOMPARE(b->iconSize(), QSize(56, 56));
    QCOMPARE(b->pos(), QPoint(5, 80)); // grows toward the right and the bottom
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    QVERIFY(!b->hovered);
    QCOMPARE(b->size(), QSize(48, 48));

    QSignalSpy clicked(b, &QButton::clicked);
    QTest::mousePress(b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    // A standard Qt button gives no click when the release falls outside it; this one does.
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300)); // off the button
    QCOMPARE(clicked.count(), 1);
    // The right button counts as well, which brings the total to 2.
    QTest::mouseClick(b, Qt::RightButton);
    QCOMPARE(clicked.count(), 2);
}

void TestTolvane::doubleClickStartsAndStopsAgain()
{
    Tolvane window;
    QButton *b = button(window, "Screen Record");
    QVERIFY(b);
    // What the window system delivers for a double click: the second press comes as a
    // double-click event, and each release is a click.
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
    // The first release has started the recorder.
    QVERIFY(window.toolProcesses().process(Tolvane::Record));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &dbl);
    // The double-click event alone changes nothing; the release that follows it is the second
    // click and stops the recorder.
    QVERIFY(window.toolProcesses().process(Tolvane::Record));
    QTest::mouseRelease(b, Qt::LeftButton);
    QVERIFY(!window.toolProcesses().process(Tolvane::Record));
}

void TestTolvane::exclusionsAndToggles_data()
{
    // presses are clicked in order; running names the tools that must be left at the end, in no
    // particular order.
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("running");
    QTest::newRow("viewer stops fast capture")
        << QStringList{"Fast Capture", "Document Camera"} << QStringList{"Document Camera"};
    QTest::newRow("second press stops the viewer")
        << QStringList{"Fast Capture", "Document Camera", "Document Camera"} << QStringList{};
    QTest::newRow("fast capture stops viewer and file manager")
        << QStringList{"Document Camera", "Fast Capture"} << QStringList{"Fast Capture"};
    QTest::newRow("file manager stops fast capture")
        << QStringList{"Fast Capture", "File Management"} << QStringList{"File Management"};
    QTest::newRow("viewer stops file manager")
        << QStringList{"File Management", "Document Camera"} << QStringList{"Document Camera"};
    // Fast Capture stops the viewer and File Management then stops Fast Capture, while the
    // recorder and the comparison started first run on through all of it.
    QTest::newRow("recorder and comparison stand apart")
        << QStringList{"Screen Record", "Pic Comparison", "Document Camera", "Fast Capture",
                       "File Management"}
        << QStringList{"Screen Record", "Pic Comparison", "File Management"};
    // The second "Screen Record" stops the recorder and leaves the other two alone.
    QTest::newRow("recorder and comparison toggle alone")
        << QStringList{"Document Camera", "Screen Record", "Pic Comparison", "Screen Record"}
        << QStringList{"Document Camera", "Pic Comparison"};
}

void TestTolvane::exclusionsAndToggles()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, running);
    Tolvane window;
    const ToolProcesses &tools = window.toolProcesses();
    // Collects the id of every process seen running after a press, including those that a later
    // press stops.
    QList<qint64> pids;
    for (const QString &toolTip : presses) {
        click(button(window, toolTip));
        // Null after a press that stopped the tool. Otherwise the start is awaited, so that the id
        // is known and the next press meets a running program.
        if (QProcess *p = tools.process(toolOf(toolTip))) {
            QVERIFY(p->waitForStarted(5000));
            pids << p->processId();
        }
    }
    QList<qint64> alive;
    for (const auto &b : toolButtons) {
        QProcess *p = tools.process(b.tool);
        QCOMPARE(bool(p), running.contains(b.toolTip));
        if (p) {
            QCOMPARE(p->state(), QProcess::Running);
            QCOMPARE(p->program(), QStringLiteral("./") + b.program);
            alive << p->processId();
        }
    }
    // Checks the system's processes and not just the launcher's own record: a stopped tool must be
    // gone, and a tool still held must exist. There is no retry, so the stop has to be complete
    // once the clicks have returned.
    for (qint64 pid : pids)
        QCOMPARE(StandIns::processExists(pid), alive.contains(pid));
    QVERIFY(warnings.isEmpty());
}

void TestTolvane::toolThatEndsByItselfIsForgotten()
{
    // Overwrites the sleeping script from init() with one that ends at once.
    QVERIFY(StandIns::writeScript(dir(), "Recwell", "exit 0"));
    Tolvane window;
    QButton *record = button(window, "Screen Record");
    click(record);
    QVERIFY(window.toolProcesses().process(Tolvane::Record));
    // The child's end is noticed only when events are processed, which the retrying check does
    // while it waits.
    QTRY_VERIFY(!window.toolProcesses().process(Tolvane::Record));
    click(record); // starts again, not a stop of a forgotten child
    QProcess *again = window.toolProcesses().process(Tolvane::Record);
    QVERIFY(again);
    // Let it reach exec: quitting terminates it, and a child still between fork and exec
    // would take that signal with this test's own crash handler.
    QVERIFY(again->waitForStarted(5000));
}

void TestTolvane::failedStartWarnsAndNextPressTriesAgain()
{
    QVERIFY(QFile::remove(QDir(dir()).filePath("pagelens")));
    Tolvane window;
    // The viewer is started first so that the failing file manager has something to exclude.
    click(button(window, "Document Camera"));
    QButton *files = button(window, "File Management");
    click(files);
    QVERIFY(!window.toolProcesses().process(Tolvane::Viewer)); // excluded all the same
    // The failed start is reported by way of the event loop, so the warning has to be waited for.
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.at(0).contains("./pagelens"), qPrintable(warnings.at(0)));
    QVERIFY(!window.toolProcesses().process(Tolvane::File));

    // With the script back, the same button in the same window must start the tool, which shows
    // that the failure left nothing behind that blocks it.
    QVERIFY(StandIns::writeScript(dir(), "pagelens", "exec sleep 60"));
    click(files);
    QProcess *p = window.toolProcesses().process(Tolvane::File);
    QVERIFY(p);
    QVERIFY(p->waitForStarted(5000));
    QCOMPARE(warnings.size(), 1);
}

// A warning box runs its own event loop. Activate messages that keep arriving meanwhile
// each start the missing comparison program again; their failures must not open box
// inside box, which a steady stream of messages would deepen without end.
void TestTolvane::failedStartWarningsDoNotNest()
{
    QVERIFY(QFile::remove(QDir(dir()).filePath("twinora")));
    int depth = 0;
    int deepest = 0;
    UserWarning::setHandler([&](QWidget *, const QString &title, const QString &text) {
        warnings << title + QStringLiteral(": ") + text;
        // depth counts the boxes open now and deepest keeps the highest count. A second box opened
        // inside the first would make it 2.
        deepest = qMax(deepest, ++depth);
        // Only the first warning acts as a box that stays open. Later ones are noted and return at
        // once, so the handler sends no further messages.
        if (warnings.size() == 1) {
            QUdpSocket sender;
            for (int i = 0; i < 3; ++i)
                sender.writeDatagram("activewindow", Messages::localHost(), Messages::LauncherPort);
            // The box is open and runs its event loop; unlike qWait, a nested loop
            // leaves objects deleted later at the outer level alone, as exec() does.
            QEventLoop box;
            // The box stays open for 1.5 seconds, time for the three messages to arrive and for
            // the starts they cause to fail.
            QTimer::singleShot(1500, &box, &QEventLoop::quit);
            box.exec();
        }
        --depth;
    });
    Tolvane window;
    QUdpSocket sender;
    sender.writeDatagram("activewindow", Messages::localHost(), Messages::LauncherPort);
    QTRY_VERIFY(!warnings.isEmpty());
    QTRY_COMPARE(depth, 0);
    QCOMPARE(deepest, 1);
    // The failures during the box are dropped, not kept for later: the one entry is that of the
    // first message.
    QCOMPARE(warnings.size(), 1);
    QVERIFY(!window.toolProcesses().process(Tolvane::Compare));

    // Once the box is gone, the next failure is shown again.
    sender.writeDatagram("activewindow", Messages::localHost(), Messages::LauncherPort);
    QTRY_COMPARE(warnings.size(), 2);
}

void TestTolvane::quittingEndsEveryChild()
{
    // A signal ignored by the shell stays ignored across exec, so the sleeping recorder does not
    // end on SIGTERM and has to be killed.
    QVERIFY(StandIns::writeScript(dir(), "Recwell", "trap '' TERM\nexec sleep 60"));
    // Declared outside the block because the ids are checked after the window's destructor has
    // run.
    QList<qint64> pids;
    {
        Tolvane window;
        for (const char *toolTip : {"Document Camera", "Screen Record", "Pic Comparison"}) {
            click(button(window, toolTip));
            QProcess *p = window.toolProcesses().process(toolOf(toolTip));
            QVERIFY(p && p->waitForStarted(5000));
            pids << p->processId();
        }
        QTest::qWait(100); // the recorder's shell sets its trap before exec
    }
    // Checked once and without waiting, so the children must be gone by the time the destructor
    // returns.
    for (qint64 pid : pids)
        QVERIFY2(!StandIns::processExists(pid), qPrintable(QString("pid %1 left").arg(pid)));
}

// Takes the port on which the comparison program would listen. It returns false if the port is
// already in use.
bool TestTolvane::bindCompareListener(QUdpSocket *socket)
{
    return socket->bind(Messages::localHost(), Messages::ComparePort);
}

void TestTolvane::activateMessages_data()
{
    // relayed is the number of exact "activewindow" datagrams that arrive once the comparison
    // program runs; the one that starts it is not among them.
    QTest::addColumn<bool>("compareRunning");
    QTest::addColumn<QList<QByteArray>>("burst");
    QTest::addColumn<int>("relayed");

    // Every burst ends with one "activewindow": if an earlier datagram had wrongly started
    // the comparison program, that last one would be relayed instead of starting it.
    const QByteArray aw = "activewindow";
    QTest::newRow("starts the comparison program") << false << QList<QByteArray>{aw} << 0;
    QTest::newRow("relays while it runs") << true << QList<QByteArray>{aw} << 1;
    QTest::newRow("trailing space ignored") << false << QList<QByteArray>{"activewindow ", aw} << 0;
    QTest::newRow("trailing space not relayed") << true << QList<QByteArray>{"activewindow ", aw} << 1;
    QTest::newRow("other case ignored") << false << QList<QByteArray>{"ActiveWindow", aw} << 0;
    QTest::newRow("other case not relayed") << true << QList<QByteArray>{"ActiveWindow", aw} << 1;
    // A NUL ends no message: the bytes after it are part of the text.
    const QByteArray nulJunk = QByteArray("activewindow\0junk", 17);
    // The length 17 counts 12 letters, the NUL and the 4 letters of "junk"; without it the array
    // would end at the NUL and equal the plain message.
    QTest::newRow("NUL and junk ignored") << false << QList<QByteArray>{nulJunk, aw} << 0;
    QTest::newRow("NUL and junk not relayed") << true << QList<QByteArray>{nulJunk, aw} << 1;
    // The first message starts the program and the other two are relayed, hence 2.
    QTest::newRow("burst: start, then relay the rest") << false << QList<QByteArray>{aw, aw, aw} << 2;
    // Of the six datagrams three are exactly "activewindow"; the empty one, the longer text and
    // the one with a newline are not passed on.
    QTest::newRow("burst with junk and an empty datagram")
        << true << QList<QByteArray>{aw, "", "pagelens:pic1:/x pic2:", aw, "activewindow\n", aw} << 3;
}

void TestTolvane::activateMessages()
{
    QFETCH(bool, compareRunning);
    QFETCH(QList<QByteArray>, burst);
    QFETCH(int, relayed);

    QUdpSocket compare;
    QVERIFY2(bindCompareListener(&compare), "127.0.0.1:12345 is busy: another program listens");
    Tolvane window;
    const ToolProcesses &tools = window.toolProcesses();
    if (compareRunning) {
        click(button(window, "Pic Comparison"));
        QVERIFY(tools.process(Tolvane::Compare)->waitForStarted(5000));
    }
    // 0 is only a placeholder when nothing runs yet; the id is compared at the end only if
    // compareRunning is true.
    const qint64 pidBefore = compareRunning ? tools.process(Tolvane::Compare)->processId() : 0;

    // Sent back to back, before the launcher's event loop runs: one burst.
    QUdpSocket sender;
    for (const QByteArray &datagram : burst)
        QCOMPARE(sender.writeDatagram(datagram, Messages::localHost(), Messages::LauncherPort),
                 qint64(datagram.size()));

    QList<QByteArray> received;
    // Moves everything that has arrived into received. In the waits below it is called through the
    // comma operator, so each retry reads the socket again before it counts.
    auto collect = [&] {
        while (compare.hasPendingDatagrams()) {
            QByteArray d(int(compare.pendingDatagramSize()), Qt::Uninitialized);
            compare.readDatagram(d.data(), d.size());
            received << d;
        }
    };
    if (compareRunning) {
        // Waits for at least the expected number, so a surplus does not time out here but fails
        // the exact comparison further down.
        QTRY_VERIFY((collect(), received.size() >= relayed));
    } else {
        // The program appears only after the launcher's event loop has read the burst, so its
        // process has to be awaited before waitForStarted() can be called on it.
        QTRY_VERIFY(tools.process(Tolvane::Compare));
        QVERIFY(tools.process(Tolvane::Compare)->waitForStarted(5000));
        if (relayed > 0)
            QTRY_VERIFY((collect(), received.size() >= relayed));
    }
    QTest::qWait(100); // room for a relay too many
    collect();
    QCOMPARE(received.size(), relayed);
    for (const QByteArray &d : received)
        QCOMPARE(d, QByteArray("activewindow"));
    QVERIFY(tools.process(Tolvane::Compare));
    if (compareRunning) // relaying never restarts the running program
        QCOMPARE(tools.process(Tolvane::Compare)->processId(), pidBefore);
    QVERIFY(warnings.isEmpty());
    // Both sockets, the relay's too, are reachable from this machine only.
    const QList<QUdpSocket *> sockets = window.findChildren<QUdpSocket *>();
    QCOMPARE(sockets.size(), 2);
    for (const QUdpSocket *socket : sockets) {
        QCOMPARE(socket->state(), QAbstractSocket::BoundState);
        QCOMPARE(socket->localAddress(), Messages::localHost());
    }
}

// PATH for one test: the folder of the stand-in programs only.
struct PathScope {
    // A member's initializer runs before the constructor's body, so the old PATH is read before it
    // is replaced. The destructor puts it back even when a failed check leaves the test early.
    const QByteArray before = qgetenv("PATH");
    explicit PathScope(const QString &path) { qputenv("PATH", QFile::encodeName(path)); }
    ~PathScope() { qputenv("PATH", before); }
};

void TestTolvane::openPPTWithoutAutomationEndsWithoutEffect()
{
    // Declared before the window, so the narrowed PATH lasts until the window has been destroyed.
    const PathScope noOffice(dir() + "/bin"); // nothing there, no soffice
    Tolvane window;
    click(button(window, "Open PPT"));
    click(button(window, "Open PPT"));
    // A press leaves an object behind even when there is nothing to automate; its isNull() tells
    // that it has no program.
    QVERIFY(window.presentation());
    QVERIFY(window.presentation()->isNull());
    for (int tool = 0; tool < Tolvane::ToolCount; ++tool)
        QVERIFY(!window.toolProcesses().process(tool));
    QVERIFY(warnings.isEmpty());
}

// LibreOffice, stood in for by a script that notes its arguments, one line per start.
void TestTolvane::openPPTOpensImpressPerPress()
{
    QVERIFY(QDir(dir()).mkpath("bin"));
    const QString log = dir() + "/soffice.log";
    // ">>" appends, so two starts leave two lines. The quotes keep a path with spaces whole, and
    // echo is built into the shell, so the script does not need the old PATH.
    QVERIFY(StandIns::writeScript(dir() + "/bin", "soffice",
                                  "echo \"$*\" >> '" + QFile::encodeName(log) + "'"));
    const PathScope office(dir() + "/bin");
    Tolvane window;
    click(button(window, "Open PPT"));
    QVERIFY(window.presentation() && !window.presentation()->isNull());
    click(button(window, "Open PPT"));

    // Gives an empty array until the script has created the log, so the comparison below can
    // simply be retried.
    const auto starts = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE(starts(), QByteArray("--impress\n--impress\n"));
    for (int tool = 0; tool < Tolvane::ToolCount; ++tool)
        QVERIFY(!window.toolProcesses().process(tool)); // detached: not a tool of ours
    QVERIFY(warnings.isEmpty());
}

void TestTolvane::openPPTMakesTheFourCalls_data()
{
    QTest::addColumn<bool>("yieldsCollection");
    QTest::addColumn<QStringList>("callsPerPress");
    // These three steps are logged for every press. Add() follows only when the query has returned
    // a collection.
    const QStringList head{"create Powerpoint.Application", "call SetVisible(bool) true",
                           "query Presentations"};
    QTest::newRow("presentation program present") << true << (head + QStringList{"call Add()"});
    QTest::newRow("no presentations collection") << false << head;
}

void TestTolvane::openPPTMakesTheFourCalls()
{
    QFETCH(bool, yieldsCollection);
    QFETCH(QStringList, callsPerPress);
    // Declared before the window, so the log is still there when the fakes that write to it are
    // destroyed.
    QStringList log;
    AutomationObject::setCreator([&](const QString &server) -> AutomationObject * {
        log << QStringLiteral("create ") + server;
        return new FakeAutomation(&log, yieldsCollection);
    });

    // A QPointer becomes null when its object is deleted, so the test can watch the launcher
    // release the objects without owning them.
    QPointer<AutomationObject> first;
    QPointer<AutomationObject> second;
    {
        Tolvane window;
        QButton *open = button(window, "Open PPT");
        click(open);
        first = window.presentation();
        click(open); // every press runs all steps again: one more presentation
        second = window.presentation();
        QVERIFY(first != second);
        QVERIFY(!first); // the earlier hold is released
        QVERIFY(second);
    }
    QVERIFY(!second); // released when the launcher goes, with no command sent
    // Two presses must log the same steps twice, in the same order.
    QCOMPARE(log, callsPerPress + callsPerPress);
}

QTEST_MAIN(TestTolvane)
#include "tst_tolvane.moc"
