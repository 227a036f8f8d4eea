#pragma once

// The UDP messages between the suite's programs: ports and texts, in one place for the
// launcher, the viewer and the comparison tool. Every sender addresses 127.0.0.1 and
// every listener binds to it only: nothing outside this machine may drive the suite.

#include <QHostAddress>
#include <QString>

namespace Messages {

const quint16 ComparePort = 12345;  // twinora listens here
const quint16 LauncherPort = 12344; // Tolvane listens here

// Brings the comparison window to the front (the launcher starts it first if needed).
inline const char *activate() { return "activewindow"; }

// A picture set contains this prefix and the markers "pic1:" … "pic17:".
inline const char *pictureSetPrefix() { return "pagelens:"; }
inline QString pictureMarker(int i) { return QStringLiteral("pic%1:").arg(i); }

inline QHostAddress localHost() { return QHostAddress(QHostAddress::LocalHost); }

} // namespace Messages
