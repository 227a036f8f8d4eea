#pragma once

#include "framesink.h"
#include "videotypes.h"

#include <QVector>

#include <memory>

namespace video {

// One opened capture device. All calls come from the owner's thread (the GUI thread);
// only the frame and lost callbacks run on the device's own capture worker.
class VideoDevice
{
public:
    virtual ~VideoDevice() = default;

    // Every (format, size) the device offers, each listed twice in a row, as the
    // capability list of the original platform carried two records per size.
    virtual QVector<Capability> capabilities() const = 0;

    // Asks for width x height at the fastest frame rate the device offers for the size it
    // agrees to. The device may adjust the size; connectedSize() then holds what was
    // agreed. False when the device refuses every format it could use. Only while not
    // streaming.
    virtual bool setFormat(int width, int height) = 0;
    virtual QSize connectedSize() const = 0;
    // Steps down to the next slower frame rate of the connected size; false when there is
    // none (or the device sets no rate). Only while not streaming.
    virtual bool lowerRate() { return false; }

    // Starts the capture worker. Frames arrive as bottom-up BGR24 of the connected size;
    // a frame the device delivers short is dropped. False when streaming cannot start.
    // A stream that stops delivering is restarted once, then reported lost.
    virtual bool start(FrameCallback onFrame, LostCallback onLost) = 0;
    // From the next start on, frames are decoded straight into the sink's target instead
    // of going to the frame callback as BGR24; null goes back to the callback. False (and
    // the callback stays) when the device only yields BGR24. Only while not streaming.
    // The device keeps the sink as long as its worker may call it.
    virtual bool setFrameSink(std::shared_ptr<FrameSink>) { return false; }
    // Why the last open, setFormat or start failed: an errno value (EBUSY: another
    // program holds the camera; ENOSPC: not enough USB bandwidth), 0 when unknown.
    virtual int lastError() const { return 0; }
    // Stops and joins the worker; returns with no callback running. Safe to repeat.
    virtual void stop() = 0;
    // The device went away while streaming; the worker has ended.
    virtual bool lost() const = 0;

    // Range and default of a property; false when the device lacks it.
    virtual bool propertyRange(Property p, PropertyRange *range) = 0;
    virtual bool propertyValue(Property p, long *value) = 0;
    // Writes a manual value. Exposure and focus switch their automatic mode off first,
    // because a camera ignores (or refuses) a manual value while it is on.
    virtual bool setProperty(Property p, long value) = 0;
    // Switches the automatic mode of exposure or focus back on; false when the device has
    // none for that property (or the property is neither).
    virtual bool setAutomatic(Property) { return false; }
};

} // namespace video
