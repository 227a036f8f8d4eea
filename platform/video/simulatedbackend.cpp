#include "simulatedbackend.h"

#include "replaydevice.h"
#include "simulatedcable.h"
#include "simulatedcamerastate.h"
#include "simulateddevice.h"

#include "simulation/simulatedselection.h"

#include <QStringList>

#include <cerrno>

namespace video {

QVector<DeviceInfo> SimulatedBackend::devices()
{
    SimulatedCable::apply();
    QVector<DeviceInfo> out;
    int n = 0;
    SimulatedModel docCam;
    SimulatedModel::find(QStringLiteral("doccam"), &docCam);
    for (const QString &name : SimulatedSelection::names()) {
        SimulatedModel m;
        QString nodeName = name;
        if (SimulatedSelection::isReplay(name)) {
            // The document camera, played back: its ids, and the USB device of its bridge.
            m = docCam;
            m.friendlyName = QStringLiteral("Replay Document Camera");
            nodeName = QStringLiteral("replay");
        } else if (!SimulatedModel::find(name, &m)) {
            continue;
        }
        // Composed like a real node's path: usb#vid&pid#bus info#node.
        const QString path = QStringLiteral("usb#vid_%1&pid_%2#simulated-%3#/dev/simulated/%4")
                                 .arg(m.vid, m.pid, QString::number(n++), nodeName);
        // Unplugged, its node is gone; its place on the bus stays its own.
        if (SimulatedCameraState::of(SimulatedCable::cableOf(name)).unplugged())
            continue;
        // The same USB device as the simulated side channels of that model.
        out << DeviceInfo{m.friendlyName, path, QStringLiteral("simulated:") + m.id, name};
    }
    return out;
}

std::unique_ptr<VideoDevice> SimulatedBackend::open(const DeviceInfo &device)
{
    SimulatedCable::apply();
    if (!SimulatedSelection::names().contains(device.node)) {
        errno = ENODEV;
        return nullptr;
    }
    if (SimulatedSelection::isReplay(device.node))
        return openReplay(device.node);
    SimulatedModel model;
    if (!SimulatedModel::find(device.node, &model)) {
        errno = ENODEV;
        return nullptr;
    }
    if (SimulatedCameraState::of(model.id).unplugged()) {
        errno = ENOENT; // its node left /dev with the cable
        return nullptr;
    }
    return std::make_unique<SimulatedDevice>(model);
}

std::unique_ptr<VideoDevice> SimulatedBackend::openReplay(const QString &entry)
{
    QString file;
    int rate = 0;
    auto clip = std::make_shared<ReplayClip>();
    if (!ReplayDevice::parse(entry, &file, &rate) || !clip->load(file)) {
        errno = ENOENT; // no clip to play: as a node that is not there
        return nullptr;
    }
    if (SimulatedCameraState::of(QStringLiteral("doccam")).unplugged()) {
        errno = ENOENT;
        return nullptr;
    }
    return std::make_unique<ReplayDevice>(std::move(clip), rate);
}

} // namespace video
