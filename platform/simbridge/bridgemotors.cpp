#include "bridgemotors.h"

#include <QtGlobal>

void BridgeMotors::startZoom(int direction)
{
    QMutexLocker lock(&m_mutex);
    m_startZoom = zoomNow();
    m_direction = direction < 0 ? -1 : 1;
    m_clock.start();
}

void BridgeMotors::stopZoom()
{
    QMutexLocker lock(&m_mutex);
    m_startZoom = zoomNow();
    m_direction = 0;
}

bool BridgeMotors::zoomRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_direction != 0;
}

long BridgeMotors::zoom() const
{
    QMutexLocker lock(&m_mutex);
    return zoomNow();
}

long BridgeMotors::zoomNow() const
{
    if (m_direction == 0)
        return m_startZoom;
    const long moved = long(m_clock.elapsed() * ZoomSpeed / 1000);
    return qBound(ZoomMin, m_startZoom + m_direction * moved, ZoomMax);
}

void BridgeMotors::autoFocus()
{
    QMutexLocker lock(&m_mutex);
    // Further zoomed in, the sharp position lies further out.
    m_focus = 40 + (zoomNow() - ZoomMin) * 200 / (ZoomMax - ZoomMin);
    ++m_autoFocusRuns;
}

long BridgeMotors::focus() const
{
    QMutexLocker lock(&m_mutex);
    return m_focus;
}

int BridgeMotors::autoFocusRuns() const
{
    QMutexLocker lock(&m_mutex);
    return m_autoFocusRuns;
}

void BridgeMotors::reset()
{
    QMutexLocker lock(&m_mutex);
    m_direction = 0;
    m_startZoom = ZoomMin;
    m_focus = 68;
    m_autoFocusRuns = 0;
}
