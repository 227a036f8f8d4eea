/*
 * Ranks nodes with a stable split: devices A, B, A with camera B give 1, 0, 2.
 */
#include "bridgematch.h"

const QUuid BridgeMatch::ExtensionUnitGuid(QStringLiteral("{11737C14-24A7-4BB5-81A0-0D003813B0C4}"));

QVector<int> BridgeMatch::order(const QVector<QString> &usbDevices, const QString &cameraUsbDevice)
{
    QVector<int> paired, others;
    for (int i = 0; i < usbDevices.size(); ++i) {
        // Unknown nodes also report an empty device, so an empty camera name must not match them.
        const bool onCamera = !cameraUsbDevice.isEmpty() && usbDevices[i] == cameraUsbDevice;
        (onCamera ? paired : others) << i;
    }
    return paired + others;
}
