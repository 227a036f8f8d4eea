#pragma once

#include "videobackend.h"

#include <QMutex>

namespace video {

// The process-wide list of capture devices: the machine's V4L2 nodes in numeric order,
// then the simulated devices named in TOLVANE_SIMULATED_DEVICES. Device indexes count
// through that combined list.
class DeviceRegistry
{
public:
    static DeviceRegistry &instance();

    QVector<DeviceInfo> devices();
    std::unique_ptr<VideoDevice> open(int index);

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
