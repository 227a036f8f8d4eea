/*
 * Answers property calls from the shared camera state, but first asks that state whether the
 * connection remembered at construction still holds, so a stale device fails before it reads or
 * changes a property.
 */
#include "simulatedvideodevice.h"

#include "simulatedcamerastate.h"

#include <cerrno>

namespace video {

SimulatedVideoDevice::SimulatedVideoDevice(SimulatedCameraState &state)
    : m_state(state)
    , m_connection(state.connection())
{
}

bool SimulatedVideoDevice::goneNow() const
{
    return !m_state.connectedAs(m_connection);
}

bool SimulatedVideoDevice::gone()
{
    if (!goneNow())
        return false;
    // lastError() reads the member, which later successful calls leave as it is.
    m_error = errno = ENODEV;
    return true;
}

bool SimulatedVideoDevice::propertyRange(Property p, PropertyRange *range)
{
    return !gone() && m_state.range(p, range);
}

bool SimulatedVideoDevice::propertyValue(Property p, long *value)
{
    if (gone())
        return false;
    *value = m_state.value(p);
    return true;
}

bool SimulatedVideoDevice::setProperty(Property p, long value)
{
    if (gone())
        return false;
    m_state.setValue(p, value);
    return true;
}

} // namespace video
