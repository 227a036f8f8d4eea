#pragma once

#include "platform/video/framesink.h"

#include <memory>
#include <mutex>

// Shut by CCameraDS::closeCamera(): a capture worker passes it before touching the camera,
// so a worker still running down (a device closed aside) reaches nothing once it is shut.
struct CaptureGate
{
    std::mutex mutex;
    bool open = true;
};

// The session as a device's frame sink, behind the camera's gate: a frame is decoded into
// the session's slot only while the gate is open, and the gate stays held from the slot
// handed out until the frame is finished, so closeCamera() waits for that one frame at
// most. The device keeps this object (not the session) alive as long as it may call it.
class GatedFrameSink : public video::FrameSink
{
public:
    GatedFrameSink(std::shared_ptr<CaptureGate> gate, video::FrameSink &sink)
        : m_gate(std::move(gate)), m_sink(sink) {}

    video::FrameTarget beginFrame(int width, int height) override;
    void endFrame(bool complete) override;

private:
    std::shared_ptr<CaptureGate> m_gate;
    video::FrameSink &m_sink;
    std::unique_lock<std::mutex> m_held; // the capture worker's, between the two calls
};
