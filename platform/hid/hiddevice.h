#pragma once

#include <QByteArray>

namespace hid {

// One opened HID interface: its feature reports. A report's first byte is its report ID;
// its size is the report's full length, ID included.
class HidDevice
{
public:
    virtual ~HidDevice() = default;
    // Sends the feature report; false when the device refused it or is gone.
    virtual bool setFeature(const QByteArray &report) = 0;
    // Reads the feature report whose ID is report[0] into `report` (its size says how
    // many bytes to ask for); false unless the whole report arrived.
    virtual bool getFeature(QByteArray *report) = 0;
};

} // namespace hid
