#pragma once

#include "videodevice.h"

namespace video {

class SimulatedCameraState;

// What every simulated camera shares: its properties and its cable are those of a
// simulated camera's state, which outlives the opened device.
class SimulatedVideoDevice : public VideoDevice
{
public:
    explicit SimulatedVideoDevice(SimulatedCameraState &state) : m_state(state) {}

    bool propertyRange(Property p, PropertyRange *range) override;
    bool propertyValue(Property p, long *value) override;
    bool setProperty(Property p, long value) override;

protected:
    SimulatedCameraState &m_state;
};

} // namespace video
