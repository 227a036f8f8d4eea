#pragma once

#include "videodevice.h"

#include <memory>

namespace video {

// A source of capture devices: the V4L2 nodes of the machine, the simulated cameras,
// or a test's fakes.
class VideoBackend
{
public:
    virtual ~VideoBackend() = default;
    // The devices in their stable order; may change between calls (hot plug).
    virtual QVector<DeviceInfo> devices() = 0;
    // Opens a device of an earlier devices() list by its node, without listing again;
    // null, with errno set (ENOENT when its node is gone, ENODEV when it goes during the
    // open), when it cannot be opened.
    virtual std::unique_ptr<VideoDevice> open(const DeviceInfo &device) = 0;
};

} // namespace video
