#pragma once

#include <atomic>

namespace video {
class SimulatedCameraState;
}

// The camera module's zoom and focus motors, as the simulated document camera has them:
// they move that camera's own zoom and focus, so its picture and its zoom property follow
// the motor. The zoom runs towards wide or tele from its start command until the stop
// command or its end stop. Thread-safe (the camera state guards itself).
class BridgeMotors
{
public:
    // -1 towards wide, +1 towards tele.
    void startZoom(int direction);
    void stopZoom();
    bool zoomRunning() const;
    long zoom() const;
    // The autofocus run: the focus motor settles on the sharp position for this zoom.
    void autoFocus();
    long focus() const;
    int autoFocusRuns() const;
    void reset();

private:
    static video::SimulatedCameraState &camera();
    std::atomic<int> m_autoFocusRuns{0};
};
