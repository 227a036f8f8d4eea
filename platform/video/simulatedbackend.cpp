#include "simulatedbackend.h"

#include "simulatedcamerastate.h"
#include "simulateddevice.h"

#include "simulation/simulatedselection.h"

#include <QStringList>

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
        out << DeviceInfo{m.friendlyName, path};
    }
    return out;
}

std::unique_ptr<VideoDevice> SimulatedBackend::open(int index)
{
    const QVector<SimulatedModel> all = models();
    if (index < 0 || index >= all.size() || SimulatedCameraState::of(all[index].id).unplugged())
        return nullptr;
    return std::make_unique<SimulatedDevice>(all[index]);
}

} // namespace video
