/*
 * Passes motor commands and position queries on to the attached camera, and itself keeps only the
 * count of autofocus commands.
 */
#include "bridgemotors.h"

#include "bridgecamera.h"

void BridgeMotors::startZoom(int direction)
{
    // The atomic pointer is loaded once, so a concurrent attach() cannot make it null between test
    // and call.
    if (BridgeCamera *c = m_camera)
        c->startZoomMotor(direction < 0 ? -1 : 1);
}

void BridgeMotors::stopZoom()
{
    if (BridgeCamera *c = m_camera)
        c->stopZoomMotor();
}

bool BridgeMotors::zoomRunning() const
{
    const BridgeCamera *c = m_camera;
    return c && c->zoomMotorRunning();
}

long BridgeMotors::zoom() const
{
    const BridgeCamera *c = m_camera;
    return c ? c->zoom() : 0;
}

void BridgeMotors::autoFocus()
{
    if (BridgeCamera *c = m_camera)
        c->autoFocus();
    // Counted with or without a camera.
    ++m_autoFocusRuns;
}

long BridgeMotors::focus() const
{
    const BridgeCamera *c = m_camera;
    return c ? c->focus() : 0;
}

int BridgeMotors::autoFocusRuns() const
{
    return m_autoFocusRuns;
}

void BridgeMotors::reset()
{
    // The camera stays attached across a reset.
    stopZoom();
    m_autoFocusRuns = 0;
}
