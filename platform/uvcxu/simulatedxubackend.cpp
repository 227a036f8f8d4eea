/*
 * Matches the selected camera names against a fixed table to build the device list, and opens a
 * simulated unit for the one model that has one. Names missing from the table are skipped.
 */
#include "simulatedxubackend.h"

#include "simulation/simulatedbridge.h"
#include "simulatedextensionunit.h"
#include "simulation/simulatedselection.h"

namespace uvcxu {

namespace {
const QString Prefix = QStringLiteral("simulated:");
const QString DocCamXu = QStringLiteral("doccam-xu");

// A unit id of -1 marks a model without an extension unit; its GUID, vendor and product then stay
// at their defaults.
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
            if (name != QLatin1String(m.model))
                continue;
            VideoInputInfo info;
            info.path = Prefix + name + QStringLiteral("/video");
            info.nodeCount = m.nodeCount;
            info.extensionUnitId = m.unitId;
            info.usbDevice = SimulatedBridge::usbDevice(name);
            if (m.unitId >= 0) {
                info.extensionUnitGuid = SimulatedBridge::ExtensionUnitGuid;
                info.vendorId = SimulatedBridge::VendorId;
                info.productId = SimulatedBridge::ProductId;
            }
            out.append(info);
        }
    }
    return out;
}

std::unique_ptr<ExtensionUnit> SimulatedXuBackend::open(const VideoInputInfo &device)
{
    // The selection is checked again, so a well-formed path alone is not enough. Each successful
    // open gives a new unit with its own announce state over the same bridge.
    if (device.path != Prefix + DocCamXu + QStringLiteral("/video")
        || device.extensionUnitId != DocCamXuUnitId || !SimulatedSelection::names().contains(DocCamXu))
        return nullptr;
    return std::make_unique<SimulatedExtensionUnit>();
}

} // namespace uvcxu
