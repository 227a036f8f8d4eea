#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The FFmpeg command line that records an X11 screen into a Matroska file: the whole
// screen at its size, H.264 at a frame rate two cores keep up with, progress reports
// on standard output and only errors on standard error.
class EncoderCommand
{
public:
    static constexpr int FramesPerSecond = 15;

    static QString program() { return QStringLiteral("ffmpeg"); }
    static QStringList arguments(const QString &display, const QString &outputPath);

    // Ends each progress report the command asks for: frames are being written.
    static QByteArray progressMarker() { return QByteArrayLiteral("progress=continue"); }
    // The time recorded so far as a progress report gives it; 0 when it does not.
    static qint64 reportedMs(const QByteArray &report);
};
