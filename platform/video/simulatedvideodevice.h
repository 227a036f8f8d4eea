#pragma once

#include "videodevice.h"

namespace video {

class SimulatedCameraState;

// What every simulated camera shares: its properties and its cable are those of a
// simulated camera's state, which outlives the opened device.
//
// Like a V4L2 file handle, an opened device belongs to the connection it was opened on:
// once the cable is pulled, every call fails with ENODEV (a stream ends as lost), and it
// stays so after the camera is plugged back, which only a new open reaches.
class SimulatedVideoDevice : public VideoDevice
{
public:
    explicit SimulatedVideoDevice(SimulatedCameraState &state);

    bool propertyRange(Property p, PropertyRange *range) override;
    bool propertyValue(Property p, long *value) override;
    bool setProperty(Property p, long value) override;
    int lastError() const override { return m_error; }

protected:
    // The camera was unplugged since the open; sets ENODEV as the call's error.
    bool gone();
    // As gone(), for the capture worker's check each frame: touches no error.
    bool goneNow() const;

    SimulatedCameraState &m_state;

private:
    quint64 m_connection;
    int m_error = 0;
};

} // namespace video
