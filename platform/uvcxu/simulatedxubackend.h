#pragma once

#include "xubackend.h"

namespace uvcxu {

// The simulated cameras of TOLVANE_SIMULATED_DEVICES as video-input devices, in its
// order: "doccam-xu" has the four entities of a document camera with its bridge behind
// an extension unit; "doccam" and "webcam" have three and no extension unit (doccam's
// bridge answers over HID only).
class SimulatedXuBackend : public XuBackend
{
public:
    QVector<VideoInputInfo> devices() override;
    std::unique_ptr<ExtensionUnit> open(const VideoInputInfo &device) override;

    static constexpr int DocCamXuUnitId = 4;
};

} // namespace uvcxu
