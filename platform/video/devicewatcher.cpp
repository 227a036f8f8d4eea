/*
 * Merges two event sources into one pair of signals by chaining signal to signal, so no state is
 * kept here about which devices are present.
 */
#include "devicewatcher.h"

#include "simulatedcablewatcher.h"
#include "udevmonitor.h"

namespace video {

DeviceWatcher::DeviceWatcher(QObject *parent)
    : QObject(parent)
    , m_udev(new UdevMonitor(QStringLiteral("video4linux"), this))
    , m_cables(new SimulatedCableWatcher(this))
{
    connect(m_udev, &UdevMonitor::added, this, &DeviceWatcher::deviceArrived);
    connect(m_udev, &UdevMonitor::removed, this, &DeviceWatcher::deviceLeft);
    // Receivers cannot tell from the signal which source sent it.
    connect(m_cables, &SimulatedCableWatcher::arrived, this, &DeviceWatcher::deviceArrived);
    connect(m_cables, &SimulatedCableWatcher::left, this, &DeviceWatcher::deviceLeft);
}

bool DeviceWatcher::kernelEventsOpen() const
{
    return m_udev->isOpen();
}

} // namespace video
