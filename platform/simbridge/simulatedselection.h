#pragma once

#include <QStringList>

// The simulated devices this process was asked for: TOLVANE_SIMULATED_DEVICES, a
// comma-separated list of model names ("doccam", "doccam-xu", "webcam"), in its order.
class SimulatedSelection
{
public:
    static QStringList names();
};
