#pragma once

// A stand-in for the system calls of the V4L2 code: one fake camera answering the
// ioctls a UVC camera answers, with the rules that matter: uvcvideo refuses manual
// exposure and focus while their automatic mode is on; S_FMT and REQBUFS are busy while
// buffers exist, the stream runs or another program holds the camera (EBUSY); S_FMT puts
// the camera back to its default (slowest) interval; STREAMON fails with ENOSPC when
// the size and rate need more USB bandwidth than is left; a buffer already queued cannot
// be queued again (EINVAL), and STREAMOFF hands every buffer back. The stream is fed
// frame by frame by the test from its own thread, and can stall as uvcvideo's does:
// streaming on, but no transfer completes and poll reports nothing.

#include "platform/video/v4l2io.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QVector>

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <deque>
#include <thread>

class FakeV4l2Io : public video::V4l2Io
{
public:
    struct Node
    {
        QByteArray card = "Fake UVC Camera";
        QByteArray busInfo = "usb-0000:00:14.0-1";
        quint32 deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    };
    struct Format
    {
        Format(quint32 f, const QVector<QSize> &s, bool step = false, QSize min = QSize())
            : fourcc(f), sizes(s), stepwise(step), minSize(min) {}
        quint32 fourcc;
        QVector<QSize> sizes; // discrete; a single entry with stepwise = true is a range
        bool stepwise;
        QSize minSize;
    };
    enum class Loss { PollError, DequeueNoDevice, DequeueIoError };

    // --- the camera, set up by the test before use
    QMap<QByteArray, Node> nodes; // openable paths
    QVector<Format> formats;
    QMap<quint32, v4l2_queryctrl> controls;
    QMap<quint32, qint32> values;
    QMap<quint32, QVector<quint32>> menus; // the entries a menu control offers
    bool refuseSetFormat = false;
    // Frame intervals offered at every size, as ENUM_FRAMEINTERVALS lists them; none:
    // the camera has no rate control (ENUM_FRAMEINTERVALS and S_PARM refuse).
    QVector<v4l2_fract> intervals;
    // Another program streams from the camera: S_FMT and REQBUFS answer EBUSY.
    bool busy = false;
    // Bytes a second the bus has left for this camera (0: no limit).
    quint64 bandwidth = 0;

    // --- what happened
    QVector<QPair<quint32, qint32>> writes; // successful S_CTRL, in order
    int openFds = 0;
    int opens = 0; // every open, failed ones too
    int streamOns = 0;
    int streamOffs = 0;
    v4l2_pix_format current{};
    v4l2_fract interval{0, 0}; // in force; 0/0 without rate control

    FakeV4l2Io() { current.pixelformat = 0; }

    void addControl(quint32 id, qint32 min, qint32 max, qint32 step, qint32 def, qint32 value, quint32 flags = 0)
    {
        v4l2_queryctrl q{};
        q.id = id;
        q.minimum = min;
        q.maximum = max;
        q.step = step;
        q.default_value = def;
        q.flags = flags;
        controls[id] = q;
        values[id] = value;
    }
    // A menu control offering `entries` (their indexes).
    void addMenu(quint32 id, const QVector<quint32> &entries, qint32 value)
    {
        addControl(id, entries.isEmpty() ? 0 : qint32(entries.first()),
                   entries.isEmpty() ? 0 : qint32(entries.last()), 1, value, value);
        controls[id].type = V4L2_CTRL_TYPE_MENU;
        menus[id] = entries;
    }

    // Frames the camera will deliver, one per queued buffer.
    void pushFrame(const QByteArray &bytes, quint32 flags = 0)
    {
        QMutexLocker lock(&m_mutex);
        m_pending.push_back({bytes, flags});
    }
    // Transfers stop completing while the stream stays on; a restart (STREAMOFF, then
    // STREAMON) ends the stall when `healsOnRestart`.
    void stall(bool healsOnRestart)
    {
        QMutexLocker lock(&m_mutex);
        m_stalled = true;
        m_healsOnRestart = healsOnRestart;
    }
    void unplug(Loss how)
    {
        QMutexLocker lock(&m_mutex);
        m_gone = true;
        m_loss = how;
    }
    int framesWaiting()
    {
        QMutexLocker lock(&m_mutex);
        return int(m_pending.size());
    }

    // --- V4l2Io
    int open(const char *path, int) override
    {
        ++opens;
        if (!nodes.contains(path)) {
            errno = ENOENT;
            return -1;
        }
        m_fdNode[NextFd + m_opened] = path;
        ++openFds;
        return NextFd + m_opened++;
    }
    int close(int) override
    {
        --openFds;
        return 0;
    }
    void *mmap(size_t length, int, off_t offset) override
    {
        QMutexLocker lock(&m_mutex);
        const size_t index = size_t(offset) / BufferSpacing;
        if (index >= m_buffers.size() || length > size_t(m_buffers[index].size()))
            return MAP_FAILED;
        return m_buffers[index].data();
    }
    int munmap(void *, size_t) override { return 0; }
    int poll(struct pollfd *fds, nfds_t count, int timeoutMs) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int ready = 0;
            for (nfds_t i = 0; i < count; ++i) {
                fds[i].revents = 0;
                if (fds[i].fd >= NextFd) {
                    QMutexLocker lock(&m_mutex);
                    if (m_gone && m_loss == Loss::PollError)
                        fds[i].revents = POLLERR;
                    else if (m_gone || (!m_stalled && m_streaming && !m_pending.empty() && !m_queued.empty()))
                        fds[i].revents = POLLIN;
                } else {
                    pollfd real = fds[i];
                    ::poll(&real, 1, 0); // the stop eventfd is a real one
                    fds[i].revents = real.revents;
                }
                ready += fds[i].revents != 0;
            }
            if (ready || std::chrono::steady_clock::now() >= deadline)
                return ready;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int ioctl(int fd, unsigned long request, void *arg) override
    {
        switch (request) {
        case VIDIOC_QUERYCAP: return queryCap(fd, static_cast<v4l2_capability *>(arg));
        case VIDIOC_ENUM_FMT: return enumFmt(static_cast<v4l2_fmtdesc *>(arg));
        case VIDIOC_ENUM_FRAMESIZES: return enumSizes(static_cast<v4l2_frmsizeenum *>(arg));
        case VIDIOC_G_FMT: static_cast<v4l2_format *>(arg)->fmt.pix = current; return 0;
        case VIDIOC_S_FMT: return setFmt(static_cast<v4l2_format *>(arg));
        case VIDIOC_QUERYCTRL: return queryCtrl(static_cast<v4l2_queryctrl *>(arg));
        case VIDIOC_G_CTRL: return getCtrl(static_cast<v4l2_control *>(arg));
        case VIDIOC_S_CTRL: return setCtrl(static_cast<v4l2_control *>(arg));
        case VIDIOC_QUERYMENU: return queryMenu(static_cast<v4l2_querymenu *>(arg));
        case VIDIOC_REQBUFS: return reqBufs(static_cast<v4l2_requestbuffers *>(arg));
        case VIDIOC_QUERYBUF: return queryBuf(static_cast<v4l2_buffer *>(arg));
        case VIDIOC_QBUF: return qBuf(static_cast<v4l2_buffer *>(arg));
        case VIDIOC_DQBUF: return dqBuf(static_cast<v4l2_buffer *>(arg));
        case VIDIOC_STREAMON: return streamOn();
        case VIDIOC_STREAMOFF: return streamOff();
        case VIDIOC_ENUM_FRAMEINTERVALS: return enumIntervals(static_cast<v4l2_frmivalenum *>(arg));
        case VIDIOC_S_PARM: return setParm(static_cast<v4l2_streamparm *>(arg));
        case VIDIOC_G_PARM: return getParm(static_cast<v4l2_streamparm *>(arg));
        }
        return fail(ENOTTY);
    }

private:
    static constexpr int NextFd = 1000;
    static constexpr size_t BufferSpacing = 1 << 24;
    struct Frame { QByteArray bytes; quint32 flags; };

    static int fail(int e)
    {
        errno = e;
        return -1;
    }
    int queryCap(int fd, v4l2_capability *cap)
    {
        const Node n = nodes.value(m_fdNode.value(fd));
        *cap = {};
        qstrncpy(reinterpret_cast<char *>(cap->card), n.card.constData(), sizeof cap->card);
        qstrncpy(reinterpret_cast<char *>(cap->bus_info), n.busInfo.constData(), sizeof cap->bus_info);
        cap->device_caps = n.deviceCaps;
        cap->capabilities = n.deviceCaps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    int enumFmt(v4l2_fmtdesc *f)
    {
        if (f->index >= quint32(formats.size()))
            return fail(EINVAL);
        f->pixelformat = formats[int(f->index)].fourcc;
        return 0;
    }
    const Format *format(quint32 fourcc) const
    {
        for (const Format &f : formats)
            if (f.fourcc == fourcc)
                return &f;
        return nullptr;
    }
    int enumSizes(v4l2_frmsizeenum *s)
    {
        const Format *f = format(s->pixel_format);
        if (!f)
            return fail(EINVAL);
        if (f->stepwise) {
            if (s->index > 0)
                return fail(EINVAL);
            s->type = V4L2_FRMSIZE_TYPE_STEPWISE;
            s->stepwise = {quint32(f->minSize.width()), quint32(f->sizes[0].width()), 2,
                           quint32(f->minSize.height()), quint32(f->sizes[0].height()), 2};
            return 0;
        }
        if (s->index >= quint32(f->sizes.size()))
            return fail(EINVAL);
        s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        s->discrete.width = quint32(f->sizes[int(s->index)].width());
        s->discrete.height = quint32(f->sizes[int(s->index)].height());
        return 0;
    }
    int setFmt(v4l2_format *fmt)
    {
        if (refuseSetFormat)
            return fail(EINVAL);
        if (busy || !m_buffers.empty())
            return fail(EBUSY);
        v4l2_pix_format &pix = fmt->fmt.pix;
        const Format *f = format(pix.pixelformat);
        if (!f)
            f = &formats[0]; // drivers adjust, they do not refuse
        // The nearest size the format offers.
        QSize best = f->sizes[0];
        for (const QSize &s : f->sizes)
            if (qAbs(s.width() - int(pix.width)) + qAbs(s.height() - int(pix.height))
                < qAbs(best.width() - int(pix.width)) + qAbs(best.height() - int(pix.height)))
                best = s;
        pix.pixelformat = f->fourcc;
        pix.width = quint32(best.width());
        pix.height = quint32(best.height());
        pix.field = V4L2_FIELD_NONE;
        const bool packed = f->fourcc == V4L2_PIX_FMT_YUYV || f->fourcc == V4L2_PIX_FMT_UYVY;
        pix.bytesperline = packed ? pix.width * 2 : 0;
        pix.sizeimage = packed ? pix.width * pix.height * 2 : pix.width * pix.height * 3;
        current = pix;
        interval = intervals.isEmpty() ? v4l2_fract{0, 0} : slowest();
        return 0;
    }
    v4l2_fract slowest() const
    {
        v4l2_fract s = intervals[0];
        for (const v4l2_fract &f : intervals)
            if (quint64(f.numerator) * s.denominator > quint64(s.numerator) * f.denominator)
                s = f;
        return s;
    }
    int enumIntervals(v4l2_frmivalenum *e)
    {
        if (!format(e->pixel_format) || e->index >= quint32(intervals.size()))
            return fail(EINVAL);
        e->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        e->discrete = intervals[int(e->index)];
        return 0;
    }
    int setParm(v4l2_streamparm *p)
    {
        if (intervals.isEmpty() || p->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fail(EINVAL);
        if (m_streaming)
            return fail(EBUSY);
        // The nearest interval offered, as uvcvideo picks it.
        const v4l2_fract want = p->parm.capture.timeperframe;
        auto distance = [&](const v4l2_fract &f) {
            return qAbs(double(f.numerator) / f.denominator - double(want.numerator) / qMax(1u, want.denominator));
        };
        v4l2_fract best = intervals[0];
        for (const v4l2_fract &f : intervals)
            if (distance(f) < distance(best))
                best = f;
        interval = best;
        return getParm(p);
    }
    int getParm(v4l2_streamparm *p)
    {
        if (intervals.isEmpty())
            return fail(EINVAL);
        *p = v4l2_streamparm{};
        p->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        p->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        p->parm.capture.timeperframe = interval;
        return 0;
    }
    int streamOn()
    {
        QMutexLocker lock(&m_mutex);
        if (m_streaming)
            return 0;
        const quint64 fps = interval.numerator ? interval.denominator / interval.numerator : 30;
        if (bandwidth && quint64(current.sizeimage) * fps > bandwidth)
            return fail(ENOSPC);
        m_streaming = true;
        ++streamOns;
        if (m_healsOnRestart && streamOffs > 0)
            m_stalled = false;
        return 0;
    }
    int streamOff()
    {
        QMutexLocker lock(&m_mutex);
        m_streaming = false;
        m_queued.clear(); // every buffer back to the application
        ++streamOffs;
        return 0;
    }
    int queryCtrl(v4l2_queryctrl *q)
    {
        if (!controls.contains(q->id))
            return fail(EINVAL);
        *q = controls[q->id];
        return 0;
    }
    // uvcvideo answers EINVAL for a menu index the camera does not offer.
    int queryMenu(v4l2_querymenu *m)
    {
        if (!controls.contains(m->id) || controls[m->id].type != V4L2_CTRL_TYPE_MENU
            || !menus.value(m->id).contains(m->index))
            return fail(EINVAL);
        return 0;
    }
    int getCtrl(v4l2_control *c)
    {
        if (!values.contains(c->id))
            return fail(EINVAL);
        c->value = values[c->id];
        return 0;
    }
    int setCtrl(v4l2_control *c)
    {
        if (!controls.contains(c->id))
            return fail(EINVAL);
        // uvcvideo: a manual value is refused while the automatic mode is on.
        if ((c->id == V4L2_CID_EXPOSURE_ABSOLUTE && values.value(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL) != V4L2_EXPOSURE_MANUAL)
            || (c->id == V4L2_CID_FOCUS_ABSOLUTE && values.value(V4L2_CID_FOCUS_AUTO, 0) != 0))
            return fail(EACCES);
        const v4l2_queryctrl &q = controls[c->id];
        values[c->id] = qBound(q.minimum, c->value, q.maximum);
        writes << qMakePair(c->id, c->value);
        return 0;
    }
    int reqBufs(v4l2_requestbuffers *r)
    {
        QMutexLocker lock(&m_mutex);
        if (busy || m_streaming)
            return fail(EBUSY);
        m_buffers.clear();
        m_queued.clear();
        for (quint32 i = 0; i < r->count; ++i)
            m_buffers.push_back(QByteArray(int(current.sizeimage), '\0'));
        return 0;
    }
    int queryBuf(v4l2_buffer *b)
    {
        QMutexLocker lock(&m_mutex);
        if (b->index >= m_buffers.size())
            return fail(EINVAL);
        b->length = quint32(m_buffers[b->index].size());
        b->m.offset = quint32(b->index * BufferSpacing);
        return 0;
    }
    int qBuf(v4l2_buffer *b)
    {
        QMutexLocker lock(&m_mutex);
        if (m_gone)
            return fail(ENODEV);
        if (b->index >= m_buffers.size() || std::find(m_queued.begin(), m_queued.end(), b->index) != m_queued.end())
            return fail(EINVAL);
        m_queued.push_back(b->index);
        return 0;
    }
    int dqBuf(v4l2_buffer *b)
    {
        QMutexLocker lock(&m_mutex);
        if (m_gone)
            return fail(m_loss == Loss::DequeueIoError ? EIO : ENODEV);
        if (m_stalled || !m_streaming || m_pending.empty() || m_queued.empty())
            return fail(EAGAIN);
        const Frame f = m_pending.front();
        m_pending.pop_front();
        b->index = m_queued.front();
        m_queued.pop_front();
        QByteArray &buf = m_buffers[b->index];
        const int n = qMin(buf.size(), f.bytes.size());
        std::memcpy(buf.data(), f.bytes.constData(), size_t(n));
        b->bytesused = quint32(n);
        b->flags = f.flags;
        return 0;
    }

    QMutex m_mutex; // the stream's state, shared with the capture worker
    std::vector<QByteArray> m_buffers;
    std::deque<quint32> m_queued;
    std::deque<Frame> m_pending;
    bool m_gone = false;
    bool m_streaming = false;
    bool m_stalled = false;
    bool m_healsOnRestart = false;
    Loss m_loss = Loss::PollError;
    QMap<int, QByteArray> m_fdNode;
    int m_opened = 0;
};
