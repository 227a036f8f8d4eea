#pragma once

#include <QtGlobal>

namespace video {

// Where a capture worker decodes a frame in place: a top-down picture of 32-bit pixels,
// bytes B, G, R, 0xFF, which is the layout of the image the screen paints (QImage's
// RGB32 on a little-endian machine).
struct FrameTarget
{
    uchar *bits = nullptr; // null: drop the frame without decoding it
    int bytesPerLine = 0;
};

// The receiver of frames decoded in place. Called on the capture worker only, one frame
// at a time: beginFrame, then (when it gave a target) endFrame.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    // Where to decode the next frame of width x height; a null target drops it before
    // any decode work (a frozen picture, or a size the sink does not take).
    virtual FrameTarget beginFrame(int width, int height) = 0;
    // The target of the last beginFrame holds the whole frame (true), or the decode
    // failed and its bytes are garbage (false: the frame is dropped).
    virtual void endFrame(bool complete) = 0;
};

} // namespace video
