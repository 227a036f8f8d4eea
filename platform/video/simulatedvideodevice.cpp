#include "simulatedvideodevice.h"

#include "simulatedcamerastate.h"

namespace video {

bool SimulatedVideoDevice::propertyRange(Property p, PropertyRange *range)
{
    return m_state.range(p, range);
}

bool SimulatedVideoDevice::propertyValue(Property p, long *value)
{
    *value = m_state.value(p);
    return true;
}

bool SimulatedVideoDevice::setProperty(Property p, long value)
{
    m_state.setValue(p, value);
    return true;
}

} // namespace video
