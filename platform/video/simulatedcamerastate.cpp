#include "simulatedcamerastate.h"

#include "simulation/simulatedbridge.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace video {

namespace {
// Ranges in the units a UVC camera reports through V4L2: exposure in 100 us steps,
// zoom as a ratio times 100 (the viewer shows "X100" at the wide end).
const PropertyRange DefaultRanges[PropertyCount] = {
    {0, 255, 1, 128},   // brightness
    {0, 255, 1, 32},    // contrast
    {0, 255, 1, 64},    // saturation
    {0, 255, 1, 4},     // sharpness
    {72, 500, 1, 100},  // gamma
    {3, 2047, 1, 250},  // exposure
    {100, 500, 1, 100}, // zoom
    {0, 255, 5, 68},    // focus
};
} // namespace

SimulatedCameraState &SimulatedCameraState::of(const QString &model)
{
    static std::mutex registryMutex;
    static QHash<QString, std::shared_ptr<SimulatedCameraState>> states;
    const QString key = model == QLatin1String("doccam-xu") ? QStringLiteral("doccam") : model;
    std::lock_guard<std::mutex> lock(registryMutex);
    auto &state = states[key];
    if (!state) {
        state.reset(new SimulatedCameraState(key));
        // The bridge chip sits in the document camera: its motors move this camera, and
        // pulling this camera's cable takes the bridge away.
        if (key == QLatin1String("doccam"))
            SimulatedBridge::instance().attachCamera(state.get());
    }
    return *state;
}

SimulatedCameraState::SimulatedCameraState(const QString &model)
    : m_model(model)
{
    reset();
}

void SimulatedCameraState::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < PropertyCount; ++i) {
        m_ranges[i] = DefaultRanges[i];
        m_values[i] = DefaultRanges[i].defaultValue;
    }
    m_motorDirection = 0;
    plug(false);
}

void SimulatedCameraState::setUnplugged(bool unplugged)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    plug(unplugged);
}

void SimulatedCameraState::plug(bool unplugged)
{
    if (m_unplugged && !unplugged) {
        ++m_connection;
        // Plugged back in, the camera powers up: its controls are at their power-on
        // values again and its motor stands still.
        for (int i = 0; i < PropertyCount; ++i)
            m_values[i] = m_ranges[i].defaultValue;
        m_motorDirection = 0;
    }
    m_unplugged = unplugged;
}

quint64 SimulatedCameraState::connection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connection;
}

bool SimulatedCameraState::connectedAs(quint64 connection) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_unplugged && m_connection == connection;
}

bool SimulatedCameraState::unplugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unplugged;
}

bool SimulatedCameraState::range(Property p, PropertyRange *out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *out = m_ranges[int(p)];
    return true;
}

long SimulatedCameraState::clamp(Property p, long v) const
{
    const PropertyRange &r = m_ranges[int(p)];
    return std::clamp(v, r.minimum, r.maximum);
}

long SimulatedCameraState::zoomNow() const
{
    const long start = m_values[int(Property::Zoom)];
    if (m_motorDirection == 0)
        return start;
    const long moved = long(m_motorClock.elapsed() * ZoomSpeed / 1000);
    return clamp(Property::Zoom, start + m_motorDirection * moved);
}

long SimulatedCameraState::value(Property p) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return p == Property::Zoom ? zoomNow() : m_values[int(p)];
}

void SimulatedCameraState::setValue(Property p, long v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (p == Property::Zoom)
        m_motorDirection = 0; // a written position ends any motion
    m_values[int(p)] = clamp(p, v);
}

void SimulatedCameraState::startZoomMotor(int direction)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[int(Property::Zoom)] = zoomNow();
    m_motorDirection = direction < 0 ? -1 : (direction > 0 ? 1 : 0);
    m_motorClock.start();
}

void SimulatedCameraState::stopZoomMotor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[int(Property::Zoom)] = zoomNow();
    m_motorDirection = 0;
}

void SimulatedCameraState::autoFocus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const PropertyRange &zoomRange = m_ranges[int(Property::Zoom)];
    const PropertyRange &focusRange = m_ranges[int(Property::Focus)];
    // Further zoomed in, the sharp position lies further out.
    const long span = std::max(1L, zoomRange.maximum - zoomRange.minimum);
    const long sharp = focusRange.minimum
                       + (zoomNow() - zoomRange.minimum) * (focusRange.maximum - focusRange.minimum) / span;
    m_values[int(Property::Focus)] = clamp(Property::Focus, sharp);
}

bool SimulatedCameraState::zoomMotorRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_motorDirection != 0;
}

} // namespace video
