#pragma once

#include <QString>
#include <QUuid>
#include <QVector>

// Which side-channel nodes may lead to the document camera's bridge chip. A node must say
// so itself: the camera's USB ids (0xeb1a:0x2581), and for the extension unit the bridge's
// unit GUID as well, so that vendor registers are never written into another camera's
// unit or another HID device. Among the nodes that qualify, those on the same USB device
// as the camera on screen come first: with two identical cameras the zoom buttons must
// move the lens of the one shown. Without that camera (the device list is still being
// built) or without a node on its USB device, the first node in node order is taken.
class BridgeMatch
{
public:
    static constexpr quint16 VendorId = 0xEB1A;
    static constexpr quint16 ProductId = 0x2581;
    // The bridge's extension unit (guidExtensionCode). The original system asks the
    // Windows topology for a node instance with this GUID as its interface, which is
    // where Windows names an extension unit by its GUID.
    static const QUuid ExtensionUnitGuid;

    static bool isDocumentCamera(quint16 vendorId, quint16 productId)
    {
        return vendorId == VendorId && productId == ProductId;
    }
    // The positions of `usbDevices` to try, best first: those equal to `cameraUsbDevice`
    // (when it is known), then the others, each group in the given order.
    static QVector<int> order(const QVector<QString> &usbDevices, const QString &cameraUsbDevice);
};
