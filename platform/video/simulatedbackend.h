#pragma once

#include "simulatedmodel.h"
#include "videobackend.h"

namespace video {

// The simulated cameras named in TOLVANE_SIMULATED_DEVICES (comma-separated: doccam,
// doccam-xu, webcam), read at every enumeration. Unknown names are skipped.
class SimulatedBackend : public VideoBackend
{
public:
    QVector<DeviceInfo> devices() override;
    std::unique_ptr<VideoDevice> open(const DeviceInfo &device) override;

    // The models the variable names, in its order.
    static QVector<SimulatedModel> models();
};

} // namespace video
