#pragma once

#include <QString>

// The USB device a sysfs class node (/sys/class/video4linux/videoN, /sys/class/hidraw/
// hidrawN) belongs to: the first folder above the node's "device" link that has an
// idVendor file. A camera's video node and its hidraw node lead to the same folder, which
// is how the two are paired. Everything read is world-readable.
class SysfsUsbDevice
{
public:
    static SysfsUsbDevice of(const QString &classNode);

    bool isValid() const { return !path.isEmpty(); }

    QString path; // canonical; empty when the node is on no USB device
    quint16 vendorId = 0;
    quint16 productId = 0;
};
