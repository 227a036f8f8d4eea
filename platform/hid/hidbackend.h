#pragma once

#include "hiddevice.h"

#include <QString>
#include <QVector>

#include <memory>

namespace hid {

// What discovery learns of one HID interface without opening it for I/O.
struct HidInterfaceInfo
{
    QString path;
    // The IDs of its feature reports, in descriptor order, each once.
    QVector<quint8> featureReportIds;
    // The device's ids (HID_ID of its uevent); 0 when unknown.
    quint16 vendorId = 0;
    quint16 productId = 0;
    // The USB device it belongs to (see SysfsUsbDevice); empty when unknown.
    QString usbDevice;
};

// A source of HID interfaces: the machine's hidraw nodes or the simulated ones.
class HidBackend
{
public:
    virtual ~HidBackend() = default;
    // Every present interface; false when one of them could not be read (the caller
    // treats the whole walk as failed).
    virtual bool interfaces(QVector<HidInterfaceInfo> *out) = 0;
    // Opens an interface for reading and writing; null when it cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const QString &path) = 0;
};

} // namespace hid
