#pragma once

#include "framedecoder.h"
#include "videodevice.h"

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace video {

class V4l2Io;

// An opened V4L2 capture node: capability list, format, controls, and mmap streaming
// on a worker thread.
//
// Ownership: the GUI thread owns everything while not streaming. While the worker runs
// it alone touches the mapped buffers, the decoder and the output buffer; the GUI thread
// only signals the stop (eventfd) and joins.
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
    bool start(FrameCallback onFrame, LostCallback onLost) override;
    void stop() override;
    bool lost() const override { return m_lost; }
    bool propertyRange(Property p, PropertyRange *range) override;
    bool propertyValue(Property p, long *value) override;
    bool setProperty(Property p, long value) override;

    // The pixel format setFormat chose (tests, diagnostics).
    quint32 pixelFormat() const { return m_fourcc; }
    // Buffers requested for streaming; each frame waits at most this many periods.
    static constexpr int BufferCount = 4;
    // Poll timeout: a stop arrives through the eventfd at once; the timeout only bounds
    // how long a silent device is waited for before the next poll.
    static constexpr int PollTimeoutMs = 500;

private:
    struct Mapped
    {
        void *start = nullptr;
        size_t length = 0;
    };
    bool mapBuffers();
    void releaseBuffers();
    void run();
    bool handleFrame(); // false: device lost
    void markLost();
    quint32 chooseFormat(int width, int height) const;
    bool offersSize(quint32 fourcc, int width, int height) const;
    bool switchAutoOff(Property p);

    V4l2Io &m_io;
    int m_fd = -1;
    int m_stopFd = -1;
    QSize m_size;
    quint32 m_fourcc = 0;
    int m_bytesPerLine = 0;
    int m_sizeImage = 0;

    std::vector<Mapped> m_buffers;
    FrameDecoder m_decoder;
    QByteArray m_out; // the bottom-up BGR24 frame handed on
    FrameCallback m_onFrame;
    LostCallback m_onLost;
    std::thread m_worker;
    std::atomic<bool> m_lost{false};
};

} // namespace video
