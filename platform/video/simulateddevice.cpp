#include "simulateddevice.h"

#include "simulatedcamerastate.h"

#include <linux/videodev2.h>

#include <chrono>
#include <cstdlib>

namespace video {

SimulatedDevice::SimulatedDevice(const SimulatedModel &model)
    : m_model(model)
    , m_state(SimulatedCameraState::of(model.id))
    , m_size(model.sizes.value(0))
{
}

SimulatedDevice::~SimulatedDevice()
{
    stop();
}

QVector<Capability> SimulatedDevice::capabilities() const
{
    QVector<Capability> out;
    for (quint32 fourcc : {quint32(V4L2_PIX_FMT_MJPEG), quint32(V4L2_PIX_FMT_YUYV)})
        for (const QSize &s : m_model.sizes)
            out << Capability{fourcc, s.width(), s.height()} << Capability{fourcc, s.width(), s.height()};
    return out;
}

bool SimulatedDevice::setFormat(int width, int height)
{
    if (m_worker.joinable() || width <= 0 || height <= 0)
        return false;
    // Like a driver: take the offered size closest to the one asked for.
    QSize best = m_model.sizes.value(0);
    long bestDistance = -1;
    for (const QSize &s : m_model.sizes) {
        const long d = std::labs(long(s.width()) - width) + std::labs(long(s.height()) - height);
        if (bestDistance < 0 || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    m_size = best;
    return true;
}

bool SimulatedDevice::start(FrameCallback onFrame, LostCallback onLost)
{
    if (m_worker.joinable() || m_state.unplugged())
        return false;
    m_stop = false;
    m_lost = false;
    m_page.render(m_size.width(), m_size.height(), m_state.value(Property::Zoom));
    m_worker = std::thread(&SimulatedDevice::run, this, std::move(onFrame), std::move(onLost));
    return true;
}

void SimulatedDevice::stop()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

bool SimulatedDevice::lost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lost;
}

void SimulatedDevice::run(FrameCallback onFrame, LostCallback onLost)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / SimulatedModel::framesPerSecond(m_size));
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                return;
            if (m_state.unplugged()) {
                m_lost = true;
                lock.unlock();
                if (onLost)
                    onLost();
                return;
            }
        }
        // The picture follows the zoom motor; the page is rendered again only when the
        // zoom moved, so a still camera does no page work per frame.
        const long zoom = m_state.value(Property::Zoom);
        if (zoom != m_page.zoom())
            m_page.render(m_size.width(), m_size.height(), zoom);
        m_page.stampCounter(++m_counter);
        onFrame(m_page.data(), m_page.length());
        // Keep the rate; after a stall go on from now instead of catching up in a burst.
        next += period;
        const auto now = Clock::now();
        if (next < now)
            next = now;
    }
}

bool SimulatedDevice::propertyRange(Property p, PropertyRange *range)
{
    return m_state.range(p, range);
}

bool SimulatedDevice::propertyValue(Property p, long *value)
{
    *value = m_state.value(p);
    return true;
}

bool SimulatedDevice::setProperty(Property p, long value)
{
    m_state.setValue(p, value);
    return true;
}

} // namespace video
