#pragma once

#include <QSet>
#include <QString>

namespace video {

// The simulated cameras' cables, worked from outside the process: the file named in
// TOLVANE_SIMULATED_UNPLUGGED lists the cameras whose cable is pulled (names as in
// TOLVANE_SIMULATED_DEVICES, separated by commas or white space; doccam-xu and a replay
// entry are the document camera, "doccam"). A missing or empty file: every camera plugged
// in. Without the variable nothing here touches the cables (tests pull them directly).
class SimulatedCable
{
public:
    // The control file; empty when none is named.
    static QString controlFile();
    // The camera a device entry hangs on: "doccam" for doccam, doccam-xu and replay
    // entries, the entry itself otherwise.
    static QString cableOf(const QString &entry);
    // The cables the control file pulls, as cableOf names them.
    static QSet<QString> pulled();
    // Pulls or plugs every simulated camera's cable as the control file says.
    static void apply();
};

} // namespace video
