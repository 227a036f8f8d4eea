#pragma once

// What ffprobe reads from a recording, and the encoder processes still working on files
// of a folder: the checks of the screen recorder's tests.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

namespace RecordingProbe {

struct Playable {
    bool ok = false;
    double seconds = 0;
    QSize size;
    QString error;
};

// Opens the file as a player would and reads its duration and picture size.
inline Playable probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-show_entries",
                   "format=duration:stream=width,height", "-of", "default=noprint_wrappers=1", path});
    Playable result;
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(ffprobe.readAllStandardError());
        return result;
    }
    int width = 0, height = 0;
    for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("width="))
            width = line.mid(6).toInt();
        else if (line.startsWith("height="))
            height = line.mid(7).toInt();
        else if (line.startsWith("duration="))
            result.seconds = line.mid(9).toDouble(&result.ok);
    }
    result.size = QSize(width, height);
    return result;
}

// Pids of the processes whose command line names something inside `folder`.
inline QList<qint64> processesWritingInto(const QString &folder)
{
    QList<qint64> found;
    const QByteArray needle = QDir(folder).absolutePath().toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isPid && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found.append(pid);
    }
    return found;
}

} // namespace RecordingProbe
