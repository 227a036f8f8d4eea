#pragma once

#include <QElapsedTimer>
#include <QMutex>

// The camera module's zoom and focus motors. The zoom runs towards wide or tele from its
// start command until the stop command or its end stop; its position is in the units of
// the camera's zoom property. Thread-safe.
class BridgeMotors
{
public:
    static constexpr long ZoomMin = 100;
    static constexpr long ZoomMax = 500;
    // Zoom units per second of motion.
    static constexpr int ZoomSpeed = 200;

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
    long zoomNow() const; // m_mutex held

    mutable QMutex m_mutex;
    int m_direction = 0;
    long m_startZoom = ZoomMin;
    QElapsedTimer m_clock;
    long m_focus = 68;
    int m_autoFocusRuns = 0;
};
