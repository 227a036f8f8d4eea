#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>

class EncoderProcess;

// Records the X11 screen into "record-<date-time>.mkv" in a folder through FFmpeg's
// command-line program. Every failure ends in Failed with a reason for the user, and
// leaves no empty file behind.
class ScreenRecorder : public QObject
{
    Q_OBJECT
public:
    enum State { Idle, Starting, Recording, Finished, Failed };

    explicit ScreenRecorder(QObject *parent = nullptr);
    // Finishes a recording still running (see finish()).
    ~ScreenRecorder() override;

    // Checks the display, the encoder and the folder (made when missing), reserves the
    // file and starts the encoder. False, in state Failed, when any of it fails.
    bool start(const QString &folder, const QDateTime &when);
    // Stops the encoder as Stop does, so that it writes the file's index, and waits up
    // to graceMs for it. Nothing happens unless it is starting or recording.
    void finish(int graceMs = 10000);

    State state() const { return current; }
    QString path() const { return file; }
    QString error() const { return reason; }
    // Time since the first frame was written; 0 before.
    qint64 elapsedMs() const;

signals:
    void recording(const QString &path);
    void failed(const QString &reason);
    // The encoder ended after finish(): the file is complete.
    void finished(const QString &path);

private:
    bool fail(const QString &why);
    bool reserveFile(const QString &folder, const QDateTime &when);
    void readProgress();
    void readErrors();
    void encoderEnded(int exitCode, QProcess::ExitStatus status);
    void encoderError(QProcess::ProcessError error);
    QString encoderMessage();
    void removeFile();

    State current = Idle;
    QString file;
    QString reason;
    EncoderProcess *encoder = nullptr;
    QByteArray progress; // reports read while starting
    QByteArray errors;   // the tail of what the encoder said on its error channel
    QElapsedTimer clock;
    qint64 recordedBefore = 0; // written when the first report came
    bool stopping = false;
};
