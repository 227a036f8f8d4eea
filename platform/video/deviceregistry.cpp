/*
 * Joins the sources' listings into one and sends each open back to the source that listed the
 * entry, by its position in the source list, so an entry holds only while that list stays the
 * same.
 */
#include "deviceregistry.h"

#include "simulatedbackend.h"
#include "v4l2backend.h"
#include "v4l2io.h"

#include <cerrno>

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
    // The lock covers just the copy of the list, so the backends are called without it.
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
    const QVector<VideoBackend *> sources = current();
    for (int s = 0; s < sources.size(); ++s) {
        for (DeviceInfo d : sources[s]->devices()) {
            d.source = s;
            out << d;
        }
    }
    return out;
}

std::unique_ptr<VideoDevice> DeviceRegistry::open(const DeviceInfo &device)
{
    const QVector<VideoBackend *> sources = current();
    // An index from a longer list since replaced ends here, such as 1 when one source is left.
    if (device.source < 0 || device.source >= sources.size()) {
        errno = ENODEV;
        return nullptr;
    }
    return sources[device.source]->open(device);
}

} // namespace video
