#include "simulateddevice.h"

#include "simulatedcamerastate.h"

#include <linux/videodev2.h>

#include <cstdlib>

namespace video {

SimulatedDevice::SimulatedDevice(const SimulatedModel &model)
    : SimulatedVideoDevice(SimulatedCameraState::of(model.id))
    , m_model(model)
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
    if (gone() || m_worker.running() || width <= 0 || height <= 0)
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
    if (m_worker.running() || gone())
        return false;
    m_page.render(m_size.width(), m_size.height(), m_state.value(Property::Zoom));
    return m_worker.start(
        SimulatedModel::framesPerSecond(m_size), [this, onFrame] { step(onFrame); },
        [this] { return goneNow(); }, std::move(onLost));
}

void SimulatedDevice::stop()
{
    m_worker.stop();
}

bool SimulatedDevice::lost() const
{
    return m_worker.lost();
}

void SimulatedDevice::step(const FrameCallback &onFrame)
{
    // The picture follows the zoom motor; the page is rendered again only when the
    // zoom moved, so a still camera does no page work per frame.
    const long zoom = m_state.value(Property::Zoom);
    if (zoom != m_page.zoom())
        m_page.render(m_size.width(), m_size.height(), zoom);
    m_page.stampCounter(++m_counter);
    onFrame(m_page.data(), m_page.length());
}

} // namespace video
