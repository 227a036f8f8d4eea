#pragma once

#include <QString>

#include <memory>

namespace video {
class VideoDevice;
}

// Closes capture devices away from the GUI thread: the worker's join, stream off, unmap
// and close of a device run on a thread of their own, so a window that drops its camera
// goes on at once. A device node whose close is still under way cannot stream again
// (the kernel refuses a second stream on it): opening it waits for that close first.
class DeviceCloser
{
public:
    // Starts the close of `device`, opened on `node`; returns at once. Its callbacks must
    // no longer reach anything the caller is about to release.
    static void closeAside(std::unique_ptr<video::VideoDevice> device, const QString &node);
    // Returns once no close of `node` is under way.
    static void waitFor(const QString &node);
    // Returns once every close is done: for the owner's end, before the program's
    // statics go.
    static void waitForAll();
};
