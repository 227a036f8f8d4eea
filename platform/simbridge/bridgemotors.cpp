/*
 * Forwards zoom commands to the shared simulated camera state and keeps only the autofocus count
 * itself. Autofocus takes one step: it reads the current zoom and sets the focus in proportion.
 */
#include "bridgemotors.h"

#include "simulatedcamerastate.h"

#include <QString>

video::SimulatedCameraState &BridgeMotors::camera()
{
    // doccam and doccam-xu are one camera with one state.
    return video::SimulatedCameraState::of(QStringLiteral("doccam"));
}

void BridgeMotors::startZoom(int direction)
{
    camera().startZoomMotor(direction < 0 ? -1 : 1);
}

void BridgeMotors::stopZoom()
{
    camera().stopZoomMotor();
}

bool BridgeMotors::zoomRunning() const
{
    return camera().zoomMotorRunning();
}

long BridgeMotors::zoom() const
{
    return camera().value(video::Property::Zoom);
}

void BridgeMotors::autoFocus()
{
    video::PropertyRange zoomRange, focusRange;
    video::SimulatedCameraState &c = camera();
    c.range(video::Property::Zoom, &zoomRange);
    c.range(video::Property::Focus, &focusRange);
    // Further zoomed in, the sharp position lies further out.
    const long span = qMax(1L, zoomRange.maximum - zoomRange.minimum);
    // Multiplying before dividing keeps the integer precision: with zoom 100 to 500 and focus 0 to
    // 200, zoom 200 gives 100 * 200 / 400 = 50.
    const long sharp = focusRange.minimum
                       + (c.value(video::Property::Zoom) - zoomRange.minimum)
                             * (focusRange.maximum - focusRange.minimum) / span;
    c.setValue(video::Property::Focus, sharp);
    ++m_autoFocusRuns;
}

long BridgeMotors::focus() const
{
    return camera().value(video::Property::Focus);
}

int BridgeMotors::autoFocusRuns() const
{
    return m_autoFocusRuns;
}

void BridgeMotors::reset()
{
    // Zoom and focus keep their positions; only the motion and the count are cleared.
    camera().stopZoomMotor();
    m_autoFocusRuns = 0;
}
