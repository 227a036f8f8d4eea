/*
 * Lists one made-up interface while the selection includes a document camera, and opens it only
 * under the same condition.
 */
#include "simulatedhidbackend.h"

#include "simulation/simulatedbridge.h"
#include "simulatedhiddevice.h"
#include "simulation/simulatedselection.h"

namespace hid {

const QString SimulatedHidBackend::DocCamPath = QStringLiteral("simulated:doccam/hidraw");

bool SimulatedHidBackend::interfaces(QVector<HidInterfaceInfo> *out)
{
    if (SimulatedSelection::hasDocumentCamera())
        out->append({DocCamPath,
                     {SimulatedHidDevice::CommandReportId, SimulatedHidDevice::DataReportId},
                     SimulatedBridge::VendorId,
                     SimulatedBridge::ProductId,
                     SimulatedBridge::usbDevice(QStringLiteral("doccam"))});
    return true;
}

std::unique_ptr<HidDevice> SimulatedHidBackend::open(const QString &path)
{
    if (path != DocCamPath || !SimulatedSelection::hasDocumentCamera())
        return nullptr;
    // Each call makes a new device with its own last command; the bridge is fetched through
    // SimulatedBridge::instance(), not held by the device.
    return std::make_unique<SimulatedHidDevice>();
}

} // namespace hid
