#pragma once

// The UDP messages between the suite's programs: ports and texts, in one place for the
// launcher, the viewer and the comparison tool. Every sender addresses 127.0.0.1 and
// every listener binds to it only: nothing outside this machine may drive the suite.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace Messages {

const quint16 ComparePort = 12345;  // twinora listens here
const quint16 LauncherPort = 12344; // Tolvane listens here

// Brings the comparison window to the front (the launcher starts it first if needed).
inline const char *activate() { return "activewindow"; }

// A picture set contains this prefix and the markers "pic1:" … "pic17:".
inline const char *pictureSetPrefix() { return "pagelens:"; }
inline QString pictureMarker(int i) { return QStringLiteral("pic%1:").arg(i); }
const int PictureSetLimit = 16;

// A path travels in a picture set only when it holds no marker itself: the receiver cuts
// the text at the first occurrence of each marker.
inline bool fitsPictureSet(const QString &path)
{
    for (int i = 1; i <= PictureSetLimit + 1; ++i) {
        if (path.contains(pictureMarker(i)))
            return false;
    }
    return !path.isEmpty();
}

// The picture set of up to 16 absolute paths, UTF-8: the prefix, each marker with its
// path and one separator, and the marker after the last path. The receiver drops the
// separator whatever it is; "/" is one no path of a file can end with.
inline QByteArray pictureSet(const QStringList &paths)
{
    QString text = QLatin1String(pictureSetPrefix());
    const int count = qMin(paths.size(), PictureSetLimit);
    for (int i = 0; i < count; ++i)
        text += pictureMarker(i + 1) + paths.at(i) + QLatin1Char('/');
    text += pictureMarker(count + 1);
    return text.toUtf8();
}

inline QHostAddress localHost() { return QHostAddress(QHostAddress::LocalHost); }

} // namespace Messages
