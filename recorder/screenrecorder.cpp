/*
 * Runs the encoder as a child process and turns its output and its end into a state and signals.
 * start() checks the surroundings, reserves the file and launches; the first complete progress
 * report moves Starting to Recording, and from then on a local clock gives the time. encoderEnded
 * judges the end by the state at that moment, the exit status and whether finish() had asked for
 * it. finish() blocks, and the same handlers run inside its wait.
 */
#include "screenrecorder.h"

#include "encodercommand.h"
#include "encoderprocess.h"
#include "snapshot/snapshotfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
const int MessageLimit = 4000; // the tail of the encoder's errors kept for the user
} // namespace

ScreenRecorder::ScreenRecorder(QObject *parent) : QObject(parent) {}

ScreenRecorder::~ScreenRecorder()
{
    finish();
}

bool ScreenRecorder::start(const QString &folder, const QDateTime &when)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return fail(tr("There is no X display to record (DISPLAY is not set)."));
    const QString program = QStandardPaths::findExecutable(EncoderCommand::program());
    if (program.isEmpty())
        return fail(tr("FFmpeg is not installed: there is no program \"%1\" on the path.")
                        .arg(EncoderCommand::program()));
    // Comes after the two checks above, so a missing display or encoder leaves no file behind.
    if (!reserveFile(folder, when))
        return false;

    encoder = new EncoderProcess(this);
    connect(encoder, &QProcess::readyReadStandardOutput, this, &ScreenRecorder::readProgress);
    connect(encoder, &QProcess::readyReadStandardError, this, &ScreenRecorder::readErrors);
    connect(encoder, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &ScreenRecorder::encoderEnded);
    connect(encoder, &QProcess::errorOccurred, this, &ScreenRecorder::encoderError);
    // Set before the launch, because encoderError acts only while Starting: a failure reported
    // from within startEncoder would otherwise be dropped.
    current = Starting;
    encoder->startEncoder(file, program, EncoderCommand::arguments(display, file));
    // Sees only a failure reported during the launch itself; a later one arrives through the
    // failed signal.
    return current != Failed;
}

bool ScreenRecorder::reserveFile(const QString &folder, const QDateTime &when)
{
    if (!QDir().mkpath(folder))
        return fail(tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
    // Made here, empty and new, so that a folder that cannot be written is told at once
    // and no other file of that name is ever replaced.
    file = SnapshotFile::freePath(folder, QStringLiteral("record-"), when, QStringLiteral(".mkv"));
    QFile reserved(file);
    if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // The reason and the name are copied for the message before the name is cleared; once it
        // is empty, removeFile() cannot delete a file that was not created here.
        const QString why = reserved.errorString();
        const QString target = QDir::toNativeSeparators(file);
        file.clear();
        return fail(tr("The recording cannot be written to %1: %2").arg(target, why));
    }
    return true;
}

void ScreenRecorder::finish(int graceMs)
{
    if (!encoder || (current != Starting && current != Recording))
        return;
    // Set before the request, since encoderEnded reads it to tell a wanted end from an unexpected
    // one.
    stopping = true;
    encoder->stopEncoder();
    if (!encoder->waitForFinished(graceMs)) {
        encoder->killAll();
        // A second bounded wait, so that encoderEnded can still run for the killed child. With the
        // default grace the two waits add up to at most 13 seconds.
        encoder->waitForFinished(3000);
    }
}

qint64 ScreenRecorder::elapsedMs() const
{
    // If the first report said 480 ms and came 2000 ms ago, the result is 2480.
    return clock.isValid() ? recordedBefore + clock.elapsed() : 0;
}

void ScreenRecorder::readProgress()
{
    // Read in every state, even when the text is then dropped: left unread, the reports would pile
    // up in the process's buffer for the whole recording.
    const QByteArray text = encoder->readAllStandardOutput();
    if (current != Starting)
        return;
    // The first report says that frames reach the file; a marker may arrive in pieces.
    progress += text;
    // Searched in all text gathered so far: "out_time_us=480000", a line break and "progress="
    // match nothing yet, and once "continue" follows the report gives 480 ms.
    const int end = progress.indexOf(EncoderCommand::progressMarker());
    if (end < 0)
        return;
    // The report comes a while after the first frame: count from that frame.
    recordedBefore = EncoderCommand::reportedMs(progress.left(end));
    progress.clear();
    // State and clock are set before the signal, as the window asks for elapsedMs() in its slot.
    current = Recording;
    clock.start();
    emit recording(file);
}

void ScreenRecorder::readErrors()
{
    // Read as they come: a full pipe would stall the encoder mid-recording.
    errors += encoder->readAllStandardError();
    if (errors.size() > MessageLimit)
        errors.remove(0, errors.size() - MessageLimit);
}

void ScreenRecorder::encoderEnded(int exitCode, QProcess::ExitStatus status)
{
    const State was = current;
    // An encoder stopped by a signal may exit with a nonzero code, so after finish() any normal
    // exit counts as clean.
    const bool clean = status == QProcess::NormalExit && (exitCode == 0 || stopping);
    if (was == Recording && stopping && clean) {
        current = Finished;
        emit finished(file);
        return;
    }
    if (was == Starting && stopping) {
        // Stopped before the first frame: there is nothing to keep.
        removeFile();
        current = Finished;
        // removeFile() has cleared the name, so this signal carries an empty path.
        emit finished(file);
        return;
    }
    if (was != Starting && was != Recording)
        return;
    // An encoder that ends unasked while recording gets here even with exit code 0 and counts as
    // failed, but its file is kept.
    if (was == Starting)
        removeFile();
    const QString message = encoderMessage();
    fail(was == Starting
             ? tr("The recording could not start: %1").arg(message)
             : tr("The recording stopped: %1 What was recorded so far is in %2.")
                   .arg(message, QDir::toNativeSeparators(file)));
}

void ScreenRecorder::encoderError(QProcess::ProcessError error)
{
    // QProcess follows a crash with finished(), which encoderEnded handles; after FailedToStart no
    // finished() comes, so that case must be settled here.
    if (error != QProcess::FailedToStart || current != Starting)
        return;
    removeFile();
    fail(tr("FFmpeg could not be started: %1").arg(encoder->errorString()));
}

QString ScreenRecorder::encoderMessage()
{
    // Adds what arrived after the last readErrors(), often the line that explains the end.
    QString text = QString::fromLocal8Bit(errors + encoder->readAllStandardError()).trimmed();
    if (text.isEmpty())
        text = encoder->exitStatus() == QProcess::CrashExit
                   ? tr("FFmpeg ended unexpectedly.")
                   : tr("FFmpeg ended with status %1.").arg(encoder->exitCode());
    return text;
}

void ScreenRecorder::removeFile()
{
    if (!file.isEmpty())
        QFile::remove(file);
    file.clear();
}

// State and reason are set before the signal, so a slot can query them. The constant false lets
// callers write return fail(...).
bool ScreenRecorder::fail(const QString &why)
{
    current = Failed;
    reason = why;
    emit failed(why);
    return false;
}
