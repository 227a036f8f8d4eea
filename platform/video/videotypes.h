#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

// Types shared by every implementation of the video seam: the real V4L2 devices, the
// simulated ones and the fakes of the tests.
namespace video {

// One capture device as the enumeration lists it.
struct DeviceInfo
{
    QString friendlyName;
    // usb#vid_xxxx&pid_yyyy#<bus_info>#/dev/videoN: the USB ids make the document
    // camera recognisable by its path alone.
    QString devicePath;
    // The USB device the node belongs to (see SysfsUsbDevice), which its side channel
    // shares; empty when unknown.
    QString usbDevice;
    // How its source opens it (a V4L2 node's /dev path): a device is opened by what one
    // listing said, never by a position in a later listing.
    QString node;
    // Its source's place in the registry; set by DeviceRegistry::devices().
    int source = -1;
};

// One stream capability: a pixel format at one frame size.
struct Capability
{
    quint32 fourcc = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Capability &o) const
    {
        return fourcc == o.fourcc && width == o.width && height == o.height;
    }
};

// The eight image properties the camera classes read and write.
enum class Property {
    Brightness,
    Contrast,
    Saturation,
    Sharpness,
    Gamma,
    Exposure,
    Zoom,
    Focus,
};
constexpr int PropertyCount = 8;

struct PropertyRange
{
    long minimum = 0;
    long maximum = 0;
    long step = 1;
    long defaultValue = 0;
};

// Bytes per row of a bottom-up BGR24 frame: three bytes a pixel, padded to four.
inline int bgrStride(int width) { return (width * 3 + 3) & ~3; }
inline long bgrFrameBytes(int width, int height) { return long(bgrStride(width)) * height; }

// Called on the capture worker for each frame: a bottom-up BGR24 picture of the connected
// size with 4-byte rows, valid only during the call.
using FrameCallback = std::function<void(const uchar *data, long length)>;
// Called once on the capture worker when the device went away while streaming.
using LostCallback = std::function<void()>;

} // namespace video
