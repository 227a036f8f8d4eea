#include "simulatedbackend.h"

#include "simulatedcamerastate.h"
#include "simulateddevice.h"

#include "simulation/simulatedselection.h"

#include <QStringList>

#include <cerrno>

namespace video {

QVector<SimulatedModel> SimulatedBackend::models()
{
    QVector<SimulatedModel> out;
    for (const QString &name : SimulatedSelection::names()) {
        SimulatedModel m;
        if (SimulatedModel::find(name, &m))
            out << m;
    }
    return out;
}

QVector<DeviceInfo> SimulatedBackend::devices()
{
    QVector<DeviceInfo> out;
    int n = 0;
    for (const SimulatedModel &m : models()) {
        // Composed like a real node's path: usb#vid&pid#bus info#node.
        const QString path = QStringLiteral("usb#vid_%1&pid_%2#simulated-%3#/dev/simulated/%4")
                                 .arg(m.vid, m.pid, QString::number(n++), m.id);
        // The same USB device as the simulated side channels of that model.
        out << DeviceInfo{m.friendlyName, path, QStringLiteral("simulated:") + m.id, m.id};
    }
    return out;
}

std::unique_ptr<VideoDevice> SimulatedBackend::open(const DeviceInfo &device)
{
    bool selected = false;
    for (const SimulatedModel &m : models())
        selected = selected || m.id == device.node;
    SimulatedModel model;
    if (!selected || !SimulatedModel::find(device.node, &model)
        || SimulatedCameraState::of(model.id).unplugged()) {
        errno = ENODEV;
        return nullptr;
    }
    return std::make_unique<SimulatedDevice>(model);
}

} // namespace video
