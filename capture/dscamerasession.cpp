#include "dscamerasession.h"

#include "framememory.h"
#include "sessionlocker.h"
#include "platform/video/videotypes.h"

#include <libyuv/convert_argb.h>

DSCameraSession::DSCameraSession(CaptureVariant variant)
    : m_variant(variant)
{
}

void DSCameraSession::processFrame(const uchar *data, long length)
{
    if (!data || width <= 0 || height <= 0 || length < video::bgrFrameBytes(width, height))
        return;
    const video::FrameTarget target = beginFrame(width, height);
    if (!target.bits)
        return;
    // One pass: rows arrive bottom-up as B,G,R; a negative height reads them from the
    // last row up, so the slot comes out upright, in true colours, with opaque alpha.
    libyuv::RGB24ToARGB(data, video::bgrStride(width), target.bits, target.bytesPerLine, width, -height);
    endFrame(true);
}

video::FrameTarget DSCameraSession::beginFrame(int frameWidth, int frameHeight)
{
    if (m_variant == CaptureVariant::Viewer && paused)
        return {};
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth != width || frameHeight != height)
        return {};
    // Only this thread writes m_lastWritten, so reading it needs no lock.
    m_target = m_lastWritten == 0 ? 0 : 1;
    QImage &slot = m_frameSlots[m_target];
    if (!slot.isDetached()) {
        // The GUI thread still holds this slot's picture (it lags behind): take the spare
        // picture instead, and keep the held one as the spare, free again once the GUI
        // thread drops it. Steady state allocates nothing even then.
        slot.swap(m_spare);
    }
    if (slot.size() != QSize(width, height) || !slot.isDetached())
        slot = FrameMemory::slotPicture(width, height);
    // isDetached() reads the count relaxed. The GUI thread gave this picture back by
    // dropping its copy after painting it: acquire that release, so its last reads of
    // the pixels come before the writes that follow. (ThreadSanitizer knows no fences,
    // and sees no count inside Qt either.)
#if !defined(__SANITIZE_THREAD__)
    std::atomic_thread_fence(std::memory_order_acquire);
#endif
    return {slot.bits(), int(slot.bytesPerLine())};
}

void DSCameraSession::endFrame(bool complete)
{
    const int target = m_target;
    m_target = -1;
    if (!complete || target < 0)
        return; // the slot is not named: the newest frame stays as it was
    m_slotDoubled[target] = m_variant == CaptureVariant::Viewer && doubleSize;
    {
        SessionLocker lock(&m_mutex);
        m_lastWritten = target == 0 ? 1 : 0;
        ++m_sequence;
    }
    emit frame_in();
}

DSCameraSession::Frame DSCameraSession::newestFrame() const
{
    SessionLocker lock(&m_mutex);
    const int newest = m_lastWritten == 1 ? 0 : 1;
    if (m_frameSlots[newest].isNull())
        return Frame();
    return Frame{m_frameSlots[newest], m_slotDoubled[newest], newest, m_sequence};
}

QImage DSCameraSession::image() const
{
    const Frame f = newestFrame();
    if (!f.doubled || f.image.isNull())
        return f.image;
    return f.image.scaled(f.displaySize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

int DSCameraSession::lastWritten() const
{
    SessionLocker lock(&m_mutex);
    return m_lastWritten;
}
