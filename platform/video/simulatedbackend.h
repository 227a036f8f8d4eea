#pragma once

#include "simulatedmodel.h"
#include "videobackend.h"

namespace video {

// The simulated cameras named in TOLVANE_SIMULATED_DEVICES (comma-separated: doccam,
// doccam-xu, webcam, replay:<file>[@<frames per second>]), read at every enumeration.
// Unknown names are skipped, and so are cameras whose cable is pulled (SimulatedCable):
// their nodes are gone, and opening one fails with ENOENT. A replay entry is the document
// camera playing a recorded clip (ReplayDevice); its file is read when it opens.
class SimulatedBackend : public VideoBackend
{
public:
    QVector<DeviceInfo> devices() override;
    std::unique_ptr<VideoDevice> open(const DeviceInfo &device) override;

private:
    static std::unique_ptr<VideoDevice> openReplay(const QString &entry);
};

} // namespace video
