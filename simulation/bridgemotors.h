#pragma once

#include <atomic>

class BridgeCamera;

// The camera module's zoom and focus motors behind the simulated bridge: each command
// moves the attached camera's own zoom or focus, so its picture and its zoom property
// follow the motor. Without a camera the commands are taken and move nothing. The zoom
// runs towards wide or tele from its start command until the stop command or its end
// stop. Thread-safe (the camera guards itself).
class BridgeMotors
{
public:
    void attach(BridgeCamera *camera) { m_camera = camera; }
    BridgeCamera *camera() const { return m_camera; }

    // -1 towards wide, +1 towards tele.
    void startZoom(int direction);
    void stopZoom();
    bool zoomRunning() const;
    long zoom() const;
    void autoFocus();
    long focus() const;
    int autoFocusRuns() const;
    void reset();

private:
    std::atomic<BridgeCamera *> m_camera{nullptr};
    std::atomic<int> m_autoFocusRuns{0};
};
