#pragma once

#include <QStringList>

// The simulated cameras this process was asked for (TOLVANE_SIMULATED_DEVICES), as the
// video seam lists them: the known model names in the variable's order. The simulated
// bridge's HID and extension-unit devices exist only beside these cameras.
class SimulatedSelection
{
public:
    static QStringList names();
};
