#include "simulatedxubackend.h"

#include "simulatedextensionunit.h"
#include "simulation/simulatedselection.h"

namespace uvcxu {

namespace {
const QString Prefix = QStringLiteral("simulated:");
const QString DocCamXu = QStringLiteral("doccam-xu");

const struct {
    const char *model;
    int nodeCount;
    int unitId;
} Models[] = {
    {"doccam", 3, -1},
    {"doccam-xu", 4, SimulatedXuBackend::DocCamXuUnitId},
    {"webcam", 3, -1},
};
} // namespace

QVector<VideoInputInfo> SimulatedXuBackend::devices()
{
    QVector<VideoInputInfo> out;
    for (const QString &name : SimulatedSelection::names()) {
        for (const auto &m : Models) {
            if (name == QLatin1String(m.model))
                out.append({Prefix + name + QStringLiteral("/video"), m.nodeCount, m.unitId});
        }
    }
    return out;
}

std::unique_ptr<ExtensionUnit> SimulatedXuBackend::open(const VideoInputInfo &device)
{
    if (device.path != Prefix + DocCamXu + QStringLiteral("/video")
        || device.extensionUnitId != DocCamXuUnitId || !SimulatedSelection::names().contains(DocCamXu))
        return nullptr;
    return std::make_unique<SimulatedExtensionUnit>();
}

} // namespace uvcxu
