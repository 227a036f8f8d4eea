#pragma once

#include <QObject>

namespace video {

class SimulatedCableWatcher;
class UdevMonitor;

// Capture devices arriving and leaving, as the programs learn of them: udev's events of
// the V4L2 nodes, and the simulated cameras' cables pulled and plugged through their
// control file, both announced here alike by the node a listing names. An arrival says
// only that something came: whoever waits for a camera lists the devices again.
// Lives on the GUI thread.
class DeviceWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DeviceWatcher(QObject *parent = nullptr);

    // udev's monitor is listening (it is, silently, where no udev runs).
    bool kernelEventsOpen() const;

signals:
    void deviceArrived(const QString &node);
    void deviceLeft(const QString &node);

private:
    UdevMonitor *m_udev;
    SimulatedCableWatcher *m_cables;
};

} // namespace video
