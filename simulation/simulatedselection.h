#pragma once

#include <QStringList>

// The simulated devices this process was asked for: TOLVANE_SIMULATED_DEVICES, a
// comma-separated list, read at every call. The names in the variable's order, trimmed;
// the video seam keeps the camera models it knows, and the simulated bridge's HID and
// extension-unit devices exist only beside the document camera's names.
class SimulatedSelection
{
public:
    static QStringList names();

    // "replay:<file>...": the document camera playing a recorded clip (the video seam's
    // replay camera), with the simulated bridge behind it like "doccam".
    static const QString ReplayPrefix;
    static bool isReplay(const QString &name) { return name.startsWith(ReplayPrefix); }
    // The list names the document camera with its bridge on HID: "doccam" or a replay.
    static bool hasDocumentCamera();
};
