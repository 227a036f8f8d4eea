#pragma once

#include "videobackend.h"

#include <QMutex>

#include <memory>

namespace video {

// The process-wide list of capture devices: the machine's V4L2 nodes in numeric order,
// then the simulated devices named in TOLVANE_SIMULATED_DEVICES. Device indexes count
// through that combined list.
class DeviceRegistry
{
public:
    static DeviceRegistry &instance();

    // One listing of every source; each entry knows its source.
    QVector<DeviceInfo> devices();
    // Opens an entry of an earlier devices() list; null with errno set when it cannot.
    std::unique_ptr<VideoDevice> open(const DeviceInfo &device);

    // Tests replace the sources (not owned); an empty list restores the default ones.
    void setBackends(const QVector<VideoBackend *> &backends);

private:
    DeviceRegistry();
    QVector<VideoBackend *> current();

    QMutex m_mutex;
    QVector<VideoBackend *> m_defaults;
    QVector<VideoBackend *> m_override;
};

} // namespace video
