#include "dscamerasession.h"

#include "sessionlocker.h"
#include "platform/video/videotypes.h"

#include <libyuv/convert_argb.h>

DSCameraSession::DSCameraSession(CaptureVariant variant)
    : m_variant(variant)
{
}

void DSCameraSession::processFrame(const uchar *data, long length)
{
    const bool viewer = m_variant == CaptureVariant::Viewer;
    if (viewer && paused)
        return;
    if (!data || width <= 0 || height <= 0 || length < video::bgrFrameBytes(width, height))
        return;

    // Only this thread writes m_lastWritten, so reading it needs no lock.
    const int target = m_lastWritten == 0 ? 0 : 1;
    QImage &slot = m_frameSlots[target];
    if (slot.size() != QSize(width, height) || !slot.isDetached())
        slot = QImage(width, height, QImage::Format_RGB32);
    // isDetached() reads the count relaxed. The GUI thread gave this picture back by
    // dropping its copy after painting it: acquire that release, so its last reads of
    // the pixels come before the writes below. (ThreadSanitizer knows no fences, and
    // sees no count inside Qt either.)
#if !defined(__SANITIZE_THREAD__)
    std::atomic_thread_fence(std::memory_order_acquire);
#endif

    // One pass: rows arrive bottom-up as B,G,R; a negative height reads them from the
    // last row up, so the slot comes out upright, in true colours, with opaque alpha.
    libyuv::RGB24ToARGB(data, video::bgrStride(width), slot.bits(), slot.bytesPerLine(), width,
                        -height);
    m_slotDoubled[target] = viewer && doubleSize;

    {
        SessionLocker lock(&m_mutex);
        m_lastWritten = target == 0 ? 1 : 0;
    }
    emit frame_in();
}

DSCameraSession::Frame DSCameraSession::newestFrame() const
{
    SessionLocker lock(&m_mutex);
    const int newest = m_lastWritten == 1 ? 0 : 1;
    if (m_frameSlots[newest].isNull())
        return Frame();
    return Frame{m_frameSlots[newest], m_slotDoubled[newest], newest};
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
