// The screen recorder as its callers use it, under a private X server: started from the
// run folder without arguments, it records the whole screen into the picture folder;
// killed as QProcess::close() kills it, or terminated, it leaves a file that plays for
// as long as it recorded, at the screen's size, and no encoder behind it. Failures are
// told and end with a non-zero status, leaving no file.

#include "recordingprobe.h"
#include "settingsscope.h"
#include "xsession.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
const QSize Screen(1280, 1024);
const int RecordMs = 2000;
} // namespace

class tst_e2e_recwell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void endedRecordingPlays_data();
    void endedRecordingPlays();
    void killedAtOnceLeavesNoEmptyFile();
    void failureIsToldAndLeavesNoFile_data();
    void failureIsToldAndLeavesNoFile();

private:
    void useFolder(const QString &folder);
    void start(QProcess &recorder, const QProcessEnvironment &env,
               const QStringList &wrapper = QStringList());
    QStringList recordings() const { return QDir(folder).entryList({"*.mkv"}, QDir::Files); }
    bool encoderGone() const { return RecordingProbe::processesWritingInto(folder).isEmpty(); }

    XSession session;
    QTemporaryDir scratch;
    QString folder;
    QByteArray output; // what the recorder said, both channels
};

void tst_e2e_recwell::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(TOLVANE_RUN_DIR "/Recwell")).isExecutable());
    QVERIFY2(session.start(), qPrintable(session.why()));
    QVERIFY(scratch.isValid());
}

void tst_e2e_recwell::init()
{
    static int n = 0;
    folder = scratch.filePath(QStringLiteral("pictures-%1").arg(++n));
    QVERIFY(QDir().mkpath(folder));
    useFolder(folder);
    output.clear();
}

// The viewer's "imagedir" names the picture folder.
void tst_e2e_recwell::useFolder(const QString &path)
{
    QVERIFY(SettingsScope::writeConf("kelbrin-tech", "worksetting",
                                     "[General]\nimagedir=" + path.toUtf8() + "\n"));
}

void tst_e2e_recwell::start(QProcess &recorder, const QProcessEnvironment &env,
                            const QStringList &wrapper)
{
    recorder.setProcessEnvironment(env);
    recorder.setWorkingDirectory(QStringLiteral(TOLVANE_RUN_DIR));
    recorder.setProcessChannelMode(QProcess::MergedChannels);
    connect(&recorder, &QProcess::readyRead, this, [this, &recorder] { output += recorder.readAll(); });
    if (wrapper.isEmpty())
        recorder.start(QStringLiteral("./Recwell"), QStringList());
    else
        recorder.start(wrapper.first(), wrapper.mid(1) + QStringList{"./Recwell"});
    QVERIFY(recorder.waitForStarted(5000));
}

void tst_e2e_recwell::endedRecordingPlays_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("killed as QProcess::close() does") << true;
    QTest::newRow("terminated") << false;
}

void tst_e2e_recwell::endedRecordingPlays()
{
    QFETCH(bool, killed);
    QProcess recorder;
    start(recorder, session.env());
    QTRY_VERIFY2_WITH_TIMEOUT(output.contains("recording into"), output.constData(), 15000);
    QVERIFY2(!session.waitForWindow({"--name", "^Recwell$"}).isEmpty(), "no recorder window");
    QElapsedTimer recorded;
    recorded.start();
    QTest::qWait(RecordMs);

    if (killed) {
        recorder.close(); // SIGKILL, as the launcher and the viewer end it
    } else {
        recorder.terminate();
        QVERIFY(recorder.waitForFinished(15000));
        QCOMPARE(recorder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(recorder.exitCode(), 0);
    }
    const double seconds = recorded.elapsed() / 1000.0;
    QTRY_VERIFY2_WITH_TIMEOUT(encoderGone(), "an encoder outlived the recorder", 10000);

    const QStringList files = recordings();
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression("^record-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.mkv$")
                 .match(files.first()).hasMatch(), qPrintable(files.first()));
    const RecordingProbe::Playable file = RecordingProbe::probe(QDir(folder).filePath(files.first()));
    QVERIFY2(file.ok, qPrintable(file.error));
    QCOMPARE(file.size, Screen);
    qInfo("recorded %.2f s, the file plays %.2f s", seconds, file.seconds);
    QVERIFY(qAbs(file.seconds - seconds) < 2.0);
}

// Killed before the encoder wrote anything: no empty file stays behind, and no encoder.
void tst_e2e_recwell::killedAtOnceLeavesNoEmptyFile()
{
    QProcess recorder;
    start(recorder, session.env());
    QVERIFY2(!session.waitForWindow({"--name", "^Recwell$"}).isEmpty(), "no recorder window");
    recorder.close();
    QTRY_VERIFY2_WITH_TIMEOUT(encoderGone(), "an encoder outlived the recorder", 15000);
    for (const QString &name : recordings()) {
        const QString path = QDir(folder).filePath(name);
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(name));
        QVERIFY2(RecordingProbe::probe(path).ok, qPrintable(name));
    }
}

void tst_e2e_recwell::failureIsToldAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("told");
    QTest::addColumn<bool>("endsItself"); // no window can be shown at all
    QTest::newRow("read-only folder") << "read-only" << QByteArray("cannot be written") << false;
    QTest::newRow("no FFmpeg") << "no-ffmpeg" << QByteArray("FFmpeg is not installed") << false;
    QTest::newRow("no X display, a window elsewhere") << "offscreen" << QByteArray("no X display") << false;
    QTest::newRow("no display at all") << "no-display" << QByteArray("no X display") << true;
}

void tst_e2e_recwell::failureIsToldAndLeavesNoFile()
{
    QFETCH(QString, failure);
    QFETCH(QByteArray, told);
    QFETCH(bool, endsItself);
    QProcessEnvironment env = session.env();
    QStringList wrapper;
    if (failure == "read-only") {
        // Root writes into any folder its permissions forbid: make it a read-only mount,
        // in a mount namespace of the recorder's own.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::geteuid() == 0)
            wrapper = QStringList{"unshare", "-m", "sh", "-c",
                                  "mount --bind -o ro \"$1\" \"$1\" && exec \"$2\"", "sh", folder};
    } else if (failure == "no-ffmpeg") {
        env.insert("PATH", scratch.filePath("empty-bin"));
    } else {
        env.remove("DISPLAY");
        if (failure == "offscreen")
            env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    QProcess recorder;
    start(recorder, env, wrapper);
    QTRY_VERIFY2_WITH_TIMEOUT(output.contains(told), output.constData(), 15000);
    if (!endsItself) {
        if (env.contains("DISPLAY"))
            QVERIFY2(!session.waitForWindow({"--name", "^Recwell$"}).isEmpty(), "no recorder window");
        QVERIFY2(!recorder.waitForFinished(500), "the reason was not left on the screen");
        recorder.terminate();
    }
    QVERIFY(recorder.state() == QProcess::NotRunning || recorder.waitForFinished(10000));
    QCOMPARE(recorder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(recorder.exitCode(), 1);
    QCOMPARE(recordings(), QStringList());
    QVERIFY(encoderGone());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(tst_e2e_recwell)
#include "tst_e2e_recwell.moc"
