#pragma once

#include "hiddevice.h"

#include <QString>

#include <memory>

namespace hid {

// A /dev/hidrawN node opened read-write; feature reports through HIDIOCSFEATURE and
// HIDIOCGFEATURE. The kernel bounds each transfer by the USB control time-out, so a
// vanished device fails the call (ENODEV, EIO) instead of hanging.
class HidrawDevice : public HidDevice
{
public:
    // Null when the node cannot be opened (absent, or no permission: see the udev rule).
    static std::unique_ptr<HidrawDevice> open(const QString &path);
    ~HidrawDevice() override;

    bool setFeature(const QByteArray &report) override;
    bool getFeature(QByteArray *report) override;

private:
    explicit HidrawDevice(int fd);
    int m_fd;
};

} // namespace hid
