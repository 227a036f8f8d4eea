#include "encodercommand.h"

QStringList EncoderCommand::arguments(const QString &display, const QString &outputPath)
{
    return {
        // Never read the terminal; stop only by signal.
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
        QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostats"),
        QStringLiteral("-progress"), QStringLiteral("pipe:1"),
        QStringLiteral("-stats_period"), QStringLiteral("0.5"),
        // Without a size x11grab takes the root window's: the whole screen.
        QStringLiteral("-f"), QStringLiteral("x11grab"),
        QStringLiteral("-framerate"), QString::number(FramesPerSecond),
        QStringLiteral("-draw_mouse"), QStringLiteral("1"),
        QStringLiteral("-i"), display,
        // 4:2:0 needs even sides; a screen with an odd side loses its last column or row.
        QStringLiteral("-vf"), QStringLiteral("crop=trunc(iw/2)*2:trunc(ih/2)*2"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"),
        QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-tune"), QStringLiteral("zerolatency"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        // The file is ours already (reserved empty by the recorder): overwrite it.
        QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("matroska"), outputPath,
    };
}

qint64 EncoderCommand::reportedMs(const QByteArray &report)
{
    for (const QByteArray &line : report.split('\n')) {
        if (line.startsWith("out_time_us="))
            return qMax<qint64>(0, line.mid(12).trimmed().toLongLong() / 1000);
    }
    return 0;
}
