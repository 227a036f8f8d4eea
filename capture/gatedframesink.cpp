/*
 * Keeps the gate's mutex from a granted beginFrame to its endFrame; a refused frame releases it on
 * return.
 */
#include "gatedframesink.h"

video::FrameTarget GatedFrameSink::beginFrame(int width, int height)
{
    std::unique_lock<std::mutex> lock(m_gate->mutex);
    if (!m_gate->open)
        return {};
    const video::FrameTarget target = m_sink.beginFrame(width, height);
    if (target.bits)
        m_held = std::move(lock); // the session's slot is written until endFrame
    return target;
}

void GatedFrameSink::endFrame(bool complete)
{
    // Without the lock, beginFrame gave out no slot, so there is no frame to finish.
    if (!m_held.owns_lock())
        return;
    m_sink.endFrame(complete);
    m_held.unlock();
}
