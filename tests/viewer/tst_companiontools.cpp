// The viewer's companion buttons: "Screen Record" starts and stops a stand-in recorder
// (a shell script in a temporary working folder, started by relative path), a recorder
// that ends by itself or cannot be started loses no click, the viewer's end takes the
// recorder with it; "Comparison" puts "activewindow" on the wire to the launcher's port.

#include "capture/sphcambinding.h"
#include "fakevideo.h"
#include "settingsscope.h"
#include "shared/messages.h"
#include "standins.h"
#include "viewer/qmtoolbutton.h"
#include "viewer/wtolvane.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {
const char Recorder[] = "Recwell";
} // namespace

class TestCompanionTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordTogglesTheRecorder();
    void recorderEndingByItselfIsForgotten();
    void recorderThatCannotStart_data();
    void recorderThatCannotStart();
    void viewerEndTakesTheRecorder();
    void comparisonSendsTheActivateMessage();

private:
    // Without a camera: its warning is not what these tests look at.
    std::unique_ptr<WTolvane> makeViewer()
    {
        auto w = std::make_unique<WTolvane>([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + '|' + text;
        });
        warnings.clear();
        return w;
    }
    void click(WTolvane &w, WTolvane::BottomButton button) { w.bottomButton(button)->click(); }
    // Starts the recorder with a click; its pid.
    qint64 startRecorder(WTolvane &w)
    {
        click(w, WTolvane::RecordButton);
        QProcess *recorder = w.recordProcess();
        return recorder && recorder->waitForStarted(5000) ? recorder->processId() : 0;
    }
    QString dir() const { return folder->path(); }

    std::unique_ptr<QTemporaryDir> folder;
    QString previousDir;
    std::unique_ptr<FakeVideo::Backend> backend; // no camera: the buttons work without one
    QStringList warnings;
};

void TestCompanionTools::init()
{
    SPHCamBinding::setLibraryName(QStringLiteral("/nonexistent/libSPHCam.so"));
    backend.reset(new FakeVideo::Backend);
    warnings.clear();
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir()));
}

void TestCompanionTools::cleanup()
{
    QDir::setCurrent(previousDir);
    folder.reset();
    backend.reset();
}

void TestCompanionTools::recordTogglesTheRecorder()
{
    QVERIFY(StandIns::writeScript(dir(), Recorder, "exec sleep 60"));
    auto w = makeViewer();
    const qint64 first = startRecorder(*w);
    QVERIFY(first > 0);
    QVERIFY(StandIns::processExists(first));

    click(*w, WTolvane::RecordButton);
    QVERIFY(!w->recordProcess());
    QVERIFY2(!StandIns::processExists(first), "the stopped recorder is still there");

    const qint64 second = startRecorder(*w);
    QVERIFY(second > 0 && second != first);
    QVERIFY(StandIns::processExists(second));
    QVERIFY(warnings.isEmpty());
}

void TestCompanionTools::recorderEndingByItselfIsForgotten()
{
    // Closed by hand: the next click starts a fresh recorder.
    QVERIFY(StandIns::writeScript(dir(), Recorder, "exit 0"));
    auto w = makeViewer();
    QVERIFY(startRecorder(*w) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->recordProcess(), 5000);

    QVERIFY(StandIns::writeScript(dir(), Recorder, "exec sleep 60"));
    const qint64 fresh = startRecorder(*w);
    QVERIFY(fresh > 0);
    QVERIFY(StandIns::processExists(fresh));
}

void TestCompanionTools::recorderThatCannotStart_data()
{
    QTest::addColumn<bool>("present"); // there, but not executable
    QTest::newRow("missing") << false;
    QTest::newRow("not executable") << true;
}

void TestCompanionTools::recorderThatCannotStart()
{
    QFETCH(bool, present);
    if (present)
        QVERIFY(StandIns::writeScript(dir(), Recorder, "exec sleep 60", false));
    auto w = makeViewer();
    click(*w, WTolvane::RecordButton);
    QTRY_COMPARE_WITH_TIMEOUT(warnings.size(), 1, 5000);
    QVERIFY2(warnings[0].startsWith("Error!|Could not start ./Recwell: "), qPrintable(warnings[0]));
    QVERIFY(!w->recordProcess());

    // Forgotten at once: the very next click starts the recorder now in place.
    QVERIFY(StandIns::writeScript(dir(), Recorder, "exec sleep 60"));
    const qint64 pid = startRecorder(*w);
    QVERIFY(pid > 0);
    QVERIFY(StandIns::processExists(pid));
    QCOMPARE(warnings.size(), 1);
}

void TestCompanionTools::viewerEndTakesTheRecorder()
{
    QVERIFY(StandIns::writeScript(dir(), Recorder, "exec sleep 60"));
    auto w = makeViewer();
    const qint64 pid = startRecorder(*w);
    QVERIFY(pid > 0);
    w.reset();
    QVERIFY2(!StandIns::processExists(pid), "the recorder outlived the viewer");
}

void TestCompanionTools::comparisonSendsTheActivateMessage()
{
    QUdpSocket launcher;
    QVERIFY2(launcher.bind(Messages::localHost(), Messages::LauncherPort), "port 12344 is taken");
    auto w = makeViewer();
    click(*w, WTolvane::CompareButton);
    click(*w, WTolvane::CompareButton);
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(launcher.hasPendingDatagrams(), 5000);
        QByteArray datagram(int(launcher.pendingDatagramSize()), '\0');
        QHostAddress from;
        launcher.readDatagram(datagram.data(), datagram.size(), &from);
        QCOMPARE(datagram, QByteArray("activewindow")); // 12 bytes, no terminator
        QVERIFY(from.isLoopback());
    }
    QVERIFY(!launcher.hasPendingDatagrams());
}

TOLVANE_TEST_MAIN_WITH_SETTINGS(TestCompanionTools)
#include "tst_companiontools.moc"
