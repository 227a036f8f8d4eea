#include "deviceregistry.h"

#include "simulatedbackend.h"
#include "v4l2backend.h"
#include "v4l2io.h"

namespace video {

DeviceRegistry &DeviceRegistry::instance()
{
    static DeviceRegistry registry;
    return registry;
}

DeviceRegistry::DeviceRegistry()
{
    // Real cameras first, the simulated ones after them.
    static V4l2Backend real(V4l2Io::system());
    static SimulatedBackend simulated;
    m_defaults = {&real, &simulated};
}

QVector<VideoBackend *> DeviceRegistry::current()
{
    QMutexLocker lock(&m_mutex);
    return m_override.isEmpty() ? m_defaults : m_override;
}

void DeviceRegistry::setBackends(const QVector<VideoBackend *> &backends)
{
    QMutexLocker lock(&m_mutex);
    m_override = backends;
}

QVector<DeviceInfo> DeviceRegistry::devices()
{
    QVector<DeviceInfo> out;
    for (VideoBackend *b : current())
        out += b->devices();
    return out;
}

std::unique_ptr<VideoDevice> DeviceRegistry::open(int index)
{
    if (index < 0)
        return nullptr;
    for (VideoBackend *b : current()) {
        const int n = b->devices().size();
        if (index < n)
            return b->open(index);
        index -= n;
    }
    return nullptr;
}

} // namespace video
