#pragma once

#include "capturevariant.h"
#include "platform/video/framesink.h"

#include <QImage>
#include <QMutex>
#include <QObject>

#include <atomic>

// Receives the frames of the capture worker into upright images, keeps the newest one and
// signals it with frame_in(). Two ways in, ending in the same slots: a device that
// decodes hands its frame over in place as a frame sink (beginFrame gives it the slot to
// decode into, endFrame publishes it), so no pass follows the decode; a source that
// yields bottom-up BGR24 buffers calls processFrame, which converts in one pass.
//
// Threads: processFrame() runs on the capture worker; everything else on the GUI thread.
// The worker writes the slot that lastWritten does not name, then names it under the
// mutex; the GUI thread takes a shallow copy of the named slot under the same mutex. A
// slot whose old picture the GUI still holds is given other pixels (a spare picture, or
// fresh ones) instead of being overwritten, so a picture being painted never changes.
//
// Slots hold Format_RGB32 images of the capture size, reused from frame to frame (no
// allocation per frame). Double size is recorded with the frame, not applied to it: the
// video item paints the frame at twice its size, and image() builds the doubled picture
// only on demand. The fast-capture variant uses the same two slots internally; it ignores
// paused and doubleSize.
class DSCameraSession : public QObject, public video::FrameSink
{
    Q_OBJECT

public:
    explicit DSCameraSession(CaptureVariant variant);

    CaptureVariant variant() const { return m_variant; }

    // Capture worker: converts one frame. A buffer shorter than a full frame of
    // width x height is dropped.
    void processFrame(const uchar *data, long length);

    // Capture worker, as a frame sink: the slot the next frame of width x height goes
    // into, as an upright 32-bit target; none while frozen (viewer), before any decode
    // work, nor for a size other than width x height.
    video::FrameTarget beginFrame(int frameWidth, int frameHeight) override;
    // A complete frame becomes the newest one and frame_in() is emitted; an incomplete
    // one is dropped and the newest frame stays.
    void endFrame(bool complete) override;

    // A shallow copy of the newest complete frame, with the slot it came from: both taken
    // under one lock, so the slot always names this very frame.
    struct Frame
    {
        QImage image;         // upright, capture size, Format_RGB32; null before the first frame
        bool doubled = false; // converted while doubleSize was set: shown at twice the size
        int slot = -1;        // 0 the first slot, 1 the second; -1 before the first frame
        quint64 sequence = 0; // counts the frames completed: tells a new frame from a seen one
        QSize displaySize() const { return doubled ? image.size() * 2 : image.size(); }
    };
    Frame newestFrame() const;
    // The newest frame as it is shown: at twice its size when it was taken in double
    // size. Built on demand (snapshots, drag-out), never per frame.
    QImage image() const;

    // 1: the first slot holds the newest frame; 0: the second one does, or no frame yet.
    // Only a figure: a frame may arrive right after it is read, so whoever needs the
    // frame that goes with it takes newestFrame() instead. No slot is readable on its
    // own: the one lastWritten does not name is the worker's, which may be replacing it.
    int lastWritten() const;

    // Size of the buffers the capture delivers; set by CCameraDS::openCamera while no
    // capture runs.
    int width = 0;
    int height = 0;
    // Freeze: while set, incoming frames are dropped. Written by the GUI thread.
    std::atomic<bool> paused{false};
    // While set, frames are shown at twice their width and height.
    std::atomic<bool> doubleSize{false};

signals:
    void frame_in();

private:
    CaptureVariant m_variant;
    mutable QMutex m_mutex; // guards the store of m_lastWritten
    uchar m_lastWritten = 0;
    quint64 m_sequence = 0; // guarded like m_lastWritten
    QImage m_frameSlots[2];
    bool m_slotDoubled[2] = {false, false};
    int m_target = -1; // the slot being filled; the capture worker's alone
    QImage m_spare;    // a third picture for a slot the GUI thread still holds; the worker's
};
