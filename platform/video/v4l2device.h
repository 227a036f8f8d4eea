#pragma once

#include "framedecoder.h"
#include "videodevice.h"

#include <QByteArray>

#include <linux/videodev2.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace video {

class V4l2Io;

// An opened V4L2 capture node: capability list, format, controls, and mmap streaming
// on a worker thread.
//
// Ownership: the GUI thread owns everything while not streaming. While the worker runs
// it alone touches the mapped buffers, the decoder and the output buffer (or the sink);
// the GUI thread only signals the stop (eventfd) and joins.
class V4l2Device : public VideoDevice
{
public:
    // Opens `node`; isOpen() tells whether that worked.
    V4l2Device(V4l2Io &io, const QByteArray &node);
    ~V4l2Device() override;
    bool isOpen() const { return m_fd >= 0; }

    QVector<Capability> capabilities() const override;
    bool setFormat(int width, int height) override;
    QSize connectedSize() const override { return m_size; }
    bool lowerRate() override;
    bool start(FrameCallback onFrame, LostCallback onLost) override;
    bool setFrameSink(std::shared_ptr<FrameSink> sink) override;
    int lastError() const override { return m_error; }
    void stop() override;
    bool lost() const override { return m_lost; }
    bool propertyRange(Property p, PropertyRange *range) override;
    bool propertyValue(Property p, long *value) override;
    bool setProperty(Property p, long value) override;
    bool setAutomatic(Property p) override;

    // The pixel format setFormat chose (tests, diagnostics).
    quint32 pixelFormat() const { return m_fourcc; }
    // Buffers requested for streaming; each frame waits at most this many periods.
    static constexpr int BufferCount = 4;
    // Poll timeout: a stop arrives through the eventfd at once; the timeout only bounds
    // how long a silent device is waited for before the next poll.
    static constexpr int PollTimeoutMs = 500;
    // A stream that delivers no buffer for this many frame periods, and at least
    // MinStallMs, has stalled: uvcvideo can stop completing transfers after some USB
    // errors while the queue stays streaming, and poll then reports nothing at all.
    static constexpr int StallPeriods = 10;
    static constexpr int MinStallMs = 2000;
    // The frame period in force (from S_PARM), 0 when the device sets none.
    int framePeriodUs() const { return m_periodUs; }

private:
    struct Mapped
    {
        void *start = nullptr;
        size_t length = 0;
    };
    bool mapBuffers();
    void releaseBuffers();
    void run();
    enum class Dequeue { Frame, Nothing, Lost };
    Dequeue handleFrame();
    // Decodes a dequeued buffer into the sink's target or the BGR24 buffer; for the sink,
    // `handOn` finishes the frame once the buffer is back with the driver.
    bool decodeBuffer(const v4l2_buffer &buf, bool *handOn);
    // STREAMOFF gives every buffer back: queue them all again and STREAMON.
    bool restartStream();
    int stallLimitMs() const;
    void markLost();
    // The intervals the format offers at the connected size, fastest first.
    void listIntervals();
    bool applyInterval();
    void fail(int error) { m_error = error; }
    quint32 chooseFormat(int width, int height) const;
    bool offersSize(quint32 fourcc, int width, int height) const;
    bool switchAutoOff(Property p);
    // The automatic mode the camera offers for p; -1 when none.
    qint32 automaticMode(Property p);

    V4l2Io &m_io;
    int m_fd = -1;
    int m_stopFd = -1;
    QSize m_size;
    quint32 m_fourcc = 0;
    int m_bytesPerLine = 0;
    int m_sizeImage = 0;
    std::vector<v4l2_fract> m_intervals;
    size_t m_interval = 0; // index into m_intervals
    int m_periodUs = 0;
    int m_error = 0;

    std::vector<Mapped> m_buffers;
    FrameDecoder m_decoder;
    QByteArray m_out; // the bottom-up BGR24 frame handed on when there is no sink
    std::shared_ptr<FrameSink> m_sink;
    FrameCallback m_onFrame;
    LostCallback m_onLost;
    std::thread m_worker;
    std::atomic<bool> m_lost{false};
};

} // namespace video
