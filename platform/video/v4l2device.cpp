#include "v4l2device.h"

#include "v4l2io.h"

#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>

namespace video {

namespace {
struct Control
{
    quint32 id;
    quint32 autoId;      // the automatic mode that overrides a manual value; 0: none
    qint32 manualValue;  // the value of autoId that means manual
};
// Indexed by Property.
const Control Controls[PropertyCount] = {
    {V4L2_CID_BRIGHTNESS, 0, 0},
    {V4L2_CID_CONTRAST, 0, 0},
    {V4L2_CID_SATURATION, 0, 0},
    {V4L2_CID_SHARPNESS, 0, 0},
    {V4L2_CID_GAMMA, 0, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
    {V4L2_CID_ZOOM_ABSOLUTE, 0, 0},
    {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, 0},
};

bool deviceGone(int error) { return error == ENODEV || error == EIO || error == ENXIO; }

v4l2_buffer mmapBuffer(quint32 index = 0)
{
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = index;
    return buf;
}
} // namespace

V4l2Device::V4l2Device(V4l2Io &io, const QByteArray &node)
    : m_io(io)
{
    m_fd = m_io.open(node.constData(), O_RDWR | O_NONBLOCK);
    if (m_fd < 0)
        fail(errno);
}

V4l2Device::~V4l2Device()
{
    stop();
    if (m_fd >= 0)
        m_io.close(m_fd);
}

QVector<Capability> V4l2Device::capabilities() const
{
    QVector<Capability> out;
    if (m_fd < 0)
        return out;
    v4l2_fmtdesc fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (fmt.index = 0; m_io.ioctl(m_fd, VIDIOC_ENUM_FMT, &fmt) == 0; ++fmt.index) {
        v4l2_frmsizeenum size{};
        size.pixel_format = fmt.pixelformat;
        for (size.index = 0; m_io.ioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            Capability c{fmt.pixelformat, 0, 0};
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                c.width = int(size.discrete.width);
                c.height = int(size.discrete.height);
            } else {
                // A range: its largest size stands for it, like a capability's maximum.
                c.width = int(size.stepwise.max_width);
                c.height = int(size.stepwise.max_height);
            }
            // Two records per size, as the capability lists of the original platform.
            out << c << c;
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                break;
        }
    }
    return out;
}

bool V4l2Device::offersSize(quint32 fourcc, int width, int height) const
{
    v4l2_frmsizeenum size{};
    size.pixel_format = fourcc;
    for (size.index = 0; m_io.ioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            if (int(size.discrete.width) == width && int(size.discrete.height) == height)
                return true;
        } else {
            return width >= int(size.stepwise.min_width) && width <= int(size.stepwise.max_width)
                   && height >= int(size.stepwise.min_height) && height <= int(size.stepwise.max_height);
        }
    }
    return false;
}

// The best decodable format offering exactly that size; else the current format when
// decodable; else the best decodable format at all (the driver then adjusts the size).
quint32 V4l2Device::chooseFormat(int width, int height) const
{
    quint32 exact = 0, any = 0;
    v4l2_fmtdesc fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (fmt.index = 0; m_io.ioctl(m_fd, VIDIOC_ENUM_FMT, &fmt) == 0; ++fmt.index) {
        const int p = FrameDecoder::preference(fmt.pixelformat);
        if (p == 0)
            continue;
        if (p > FrameDecoder::preference(any))
            any = fmt.pixelformat;
        if (p > FrameDecoder::preference(exact) && offersSize(fmt.pixelformat, width, height))
            exact = fmt.pixelformat;
    }
    if (exact)
        return exact;
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.ioctl(m_fd, VIDIOC_G_FMT, &current) == 0 && FrameDecoder::canDecode(current.fmt.pix.pixelformat))
        return current.fmt.pix.pixelformat;
    return any;
}

bool V4l2Device::setFormat(int width, int height)
{
    if (m_fd < 0 || m_worker.joinable() || width <= 0 || height <= 0)
        return false;
    const quint32 fourcc = chooseFormat(width, height);
    if (!fourcc)
        return false;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = quint32(width);
    fmt.fmt.pix.height = quint32(height);
    fmt.fmt.pix.pixelformat = fourcc;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (m_io.ioctl(m_fd, VIDIOC_S_FMT, &fmt) != 0) {
        fail(errno); // EBUSY: another program streams from the camera
        return false;
    }
    // The driver's answer is the connected format; it may differ from the question.
    const v4l2_pix_format &pix = fmt.fmt.pix;
    if (!m_decoder.configure(pix.pixelformat, int(pix.width), int(pix.height), int(pix.bytesperline),
                             int(pix.sizeimage)))
        return false;
    m_size = QSize(int(pix.width), int(pix.height));
    m_fourcc = pix.pixelformat;
    m_bytesPerLine = int(pix.bytesperline);
    m_sizeImage = int(pix.sizeimage);
    // S_FMT leaves the camera at its default interval, often a slow one at large sizes.
    listIntervals();
    m_interval = 0;
    m_periodUs = 0;
    applyInterval(); // a camera without rate control keeps its own
    return true;
}

void V4l2Device::listIntervals()
{
    m_intervals.clear();
    v4l2_frmivalenum e{};
    e.pixel_format = m_fourcc;
    e.width = quint32(m_size.width());
    e.height = quint32(m_size.height());
    for (e.index = 0; m_io.ioctl(m_fd, VIDIOC_ENUM_FRAMEINTERVALS, &e) == 0; ++e.index) {
        if (e.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            m_intervals.push_back(e.discrete);
        } else {
            // A range: its ends, the fastest and the slowest.
            m_intervals.push_back(e.stepwise.min);
            m_intervals.push_back(e.stepwise.max);
            break;
        }
    }
    auto shorter = [](const v4l2_fract &a, const v4l2_fract &b) {
        return quint64(a.numerator) * b.denominator < quint64(b.numerator) * a.denominator;
    };
    m_intervals.erase(std::remove_if(m_intervals.begin(), m_intervals.end(),
                                     [](const v4l2_fract &f) { return !f.numerator || !f.denominator; }),
                      m_intervals.end());
    std::stable_sort(m_intervals.begin(), m_intervals.end(), shorter);
}

bool V4l2Device::applyInterval()
{
    if (m_interval >= m_intervals.size())
        return false;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = m_intervals[m_interval];
    if (m_io.ioctl(m_fd, VIDIOC_S_PARM, &parm) != 0)
        return false;
    // The driver answers with the interval it took.
    const v4l2_fract &taken = parm.parm.capture.timeperframe;
    m_periodUs = taken.denominator ? int(quint64(taken.numerator) * 1000000 / taken.denominator) : 0;
    return true;
}

bool V4l2Device::lowerRate()
{
    if (m_fd < 0 || m_worker.joinable() || m_interval + 1 >= m_intervals.size())
        return false;
    ++m_interval;
    return applyInterval();
}

bool V4l2Device::mapBuffers()
{
    v4l2_requestbuffers req{};
    req.count = BufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (m_io.ioctl(m_fd, VIDIOC_REQBUFS, &req) != 0)
        return false;
    if (req.count < 2) {
        errno = ENOMEM;
        return false;
    }
    for (quint32 i = 0; i < req.count; ++i) {
        v4l2_buffer buf = mmapBuffer(i);
        if (m_io.ioctl(m_fd, VIDIOC_QUERYBUF, &buf) != 0)
            return false;
        void *p = m_io.mmap(buf.length, m_fd, off_t(buf.m.offset));
        if (p == MAP_FAILED)
            return false;
        m_buffers.push_back({p, buf.length});
        if (m_io.ioctl(m_fd, VIDIOC_QBUF, &buf) != 0)
            return false;
    }
    return true;
}

void V4l2Device::releaseBuffers()
{
    for (const Mapped &m : m_buffers)
        m_io.munmap(m.start, m.length);
    m_buffers.clear();
    v4l2_requestbuffers req{};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    m_io.ioctl(m_fd, VIDIOC_REQBUFS, &req); // frees them, so S_FMT works again
}

bool V4l2Device::start(FrameCallback onFrame, LostCallback onLost)
{
    if (m_fd < 0 || m_worker.joinable() || m_size.isEmpty())
        return false;
    m_lost = false;
    if (m_sink)
        m_out = QByteArray(); // frames go straight into the sink
    else
        m_out.resize(int(bgrFrameBytes(m_size.width(), m_size.height())));
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!mapBuffers() || m_io.ioctl(m_fd, VIDIOC_STREAMON, &type) != 0) {
        // ENOSPC from STREAMON: the USB bus has too little bandwidth left for this size
        // and rate (another camera on it); EBUSY: another program holds the camera.
        fail(errno);
        releaseBuffers();
        return false;
    }
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        m_io.ioctl(m_fd, VIDIOC_STREAMOFF, &type);
        releaseBuffers();
        return false;
    }
    m_onFrame = std::move(onFrame);
    m_onLost = std::move(onLost);
    m_worker = std::thread(&V4l2Device::run, this);
    return true;
}

bool V4l2Device::setFrameSink(std::shared_ptr<FrameSink> sink)
{
    if (m_worker.joinable())
        return false;
    m_sink = std::move(sink);
    return true;
}

void V4l2Device::stop()
{
    if (!m_worker.joinable())
        return;
    const quint64 one = 1;
    if (::write(m_stopFd, &one, sizeof one) < 0) {
        // An eventfd write fails only on overflow, which a single stop cannot reach.
    }
    m_worker.join();
    ::close(m_stopFd);
    m_stopFd = -1;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_io.ioctl(m_fd, VIDIOC_STREAMOFF, &type);
    releaseBuffers();
    m_onFrame = nullptr;
    m_onLost = nullptr;
}

void V4l2Device::markLost()
{
    m_lost = true;
    if (m_onLost)
        m_onLost();
}

int V4l2Device::stallLimitMs() const
{
    return std::max(MinStallMs, StallPeriods * m_periodUs / 1000);
}

void V4l2Device::run()
{
    using Clock = std::chrono::steady_clock;
    const auto stallLimit = std::chrono::milliseconds(stallLimitMs());
    auto lastBuffer = Clock::now();
    bool restarted = false; // since the last buffer
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        const int r = m_io.poll(fds, 2, PollTimeoutMs);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            markLost();
            return;
        }
        if (fds[1].revents)
            return; // stop
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            markLost();
            return;
        }
        const Dequeue d = (fds[0].revents & POLLIN) ? handleFrame() : Dequeue::Nothing;
        if (d == Dequeue::Lost) {
            markLost();
            return;
        }
        if (d == Dequeue::Frame) {
            lastBuffer = Clock::now();
            restarted = false;
        } else if (Clock::now() - lastBuffer > stallLimit) {
            // Silent for too long: one restart, and if that brings nothing, it is gone.
            if (restarted || !restartStream()) {
                markLost();
                return;
            }
            restarted = true;
            lastBuffer = Clock::now();
        }
    }
}

bool V4l2Device::restartStream()
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_io.ioctl(m_fd, VIDIOC_STREAMOFF, &type) != 0)
        return false;
    for (quint32 i = 0; i < m_buffers.size(); ++i) {
        v4l2_buffer buf = mmapBuffer(i);
        if (m_io.ioctl(m_fd, VIDIOC_QBUF, &buf) != 0)
            return false;
    }
    return m_io.ioctl(m_fd, VIDIOC_STREAMON, &type) == 0;
}

// Dequeues one buffer, decodes it, re-queues it at once and hands the decoded frame on.
V4l2Device::Dequeue V4l2Device::handleFrame()
{
    v4l2_buffer buf = mmapBuffer();
    if (m_io.ioctl(m_fd, VIDIOC_DQBUF, &buf) != 0)
        // ENODEV, EIO or anything lasting: lost, never a busy loop
        return errno == EAGAIN ? Dequeue::Nothing : Dequeue::Lost;
    bool sinkFrame = false;
    const bool ok = decodeBuffer(buf, &sinkFrame);
    // Back to the driver before the session's work: never keep driver memory past here.
    const bool gone = m_io.ioctl(m_fd, VIDIOC_QBUF, &buf) != 0 && deviceGone(errno);
    if (sinkFrame)
        m_sink->endFrame(ok && !gone);
    else if (ok && !gone)
        m_onFrame(reinterpret_cast<const uchar *>(m_out.constData()), m_out.size());
    return gone ? Dequeue::Lost : Dequeue::Frame;
}

bool V4l2Device::decodeBuffer(const v4l2_buffer &buf, bool *handOn)
{
    *handOn = false;
    if (buf.index >= m_buffers.size() || (buf.flags & V4L2_BUF_FLAG_ERROR))
        return false;
    const Mapped &m = m_buffers[buf.index];
    const uchar *src = static_cast<const uchar *>(m.start);
    const size_t used = std::min<size_t>(buf.bytesused, m.length);
    if (!m_sink)
        return m_decoder.decode(src, used, reinterpret_cast<uchar *>(m_out.data()));
    // A frozen picture drops the frame here, before any decode work.
    const FrameTarget target = m_sink->beginFrame(m_size.width(), m_size.height());
    if (!target.bits)
        return false;
    *handOn = true;
    return m_decoder.decodeBgra(src, used, target.bits, target.bytesPerLine);
}

bool V4l2Device::propertyRange(Property p, PropertyRange *range)
{
    v4l2_queryctrl q{};
    q.id = Controls[int(p)].id;
    if (m_fd < 0 || m_io.ioctl(m_fd, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    range->minimum = q.minimum;
    range->maximum = q.maximum;
    range->step = q.step;
    range->defaultValue = q.default_value;
    return true;
}

bool V4l2Device::propertyValue(Property p, long *value)
{
    v4l2_control c{};
    c.id = Controls[int(p)].id;
    if (m_fd < 0 || m_io.ioctl(m_fd, VIDIOC_G_CTRL, &c) != 0)
        return false;
    *value = c.value;
    return true;
}

// A manual value has no effect (uvcvideo even refuses it) while the automatic mode is
// on: switch that off first. True when there is no automatic mode or it is now off.
bool V4l2Device::switchAutoOff(Property p)
{
    const Control &ctl = Controls[int(p)];
    if (!ctl.autoId)
        return true;
    v4l2_control c{};
    c.id = ctl.autoId;
    if (m_io.ioctl(m_fd, VIDIOC_G_CTRL, &c) != 0)
        return true; // the camera has no automatic mode
    if (c.value == ctl.manualValue)
        return true;
    c.value = ctl.manualValue;
    return m_io.ioctl(m_fd, VIDIOC_S_CTRL, &c) == 0;
}

bool V4l2Device::setProperty(Property p, long value)
{
    if (m_fd < 0)
        return false;
    switchAutoOff(p);
    v4l2_control c{};
    c.id = Controls[int(p)].id;
    c.value = qint32(value);
    return m_io.ioctl(m_fd, VIDIOC_S_CTRL, &c) == 0;
}

qint32 V4l2Device::automaticMode(Property p)
{
    const quint32 autoId = Controls[int(p)].autoId;
    v4l2_queryctrl q{};
    q.id = autoId;
    if (!autoId || m_io.ioctl(m_fd, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return -1;
    if (q.type != V4L2_CTRL_TYPE_MENU)
        return q.maximum >= 1 ? 1 : -1; // a switch (continuous autofocus): on
    // Full automatic where offered; most UVC cameras offer only manual and aperture
    // priority, which is their automatic exposure.
    for (const qint32 mode : {qint32(V4L2_EXPOSURE_AUTO), qint32(V4L2_EXPOSURE_APERTURE_PRIORITY)}) {
        v4l2_querymenu m{};
        m.id = autoId;
        m.index = quint32(mode);
        if (mode >= q.minimum && mode <= q.maximum && m_io.ioctl(m_fd, VIDIOC_QUERYMENU, &m) == 0)
            return mode;
    }
    return -1;
}

bool V4l2Device::setAutomatic(Property p)
{
    if (m_fd < 0)
        return false;
    const qint32 mode = automaticMode(p);
    if (mode < 0)
        return false;
    v4l2_control c{};
    c.id = Controls[int(p)].autoId;
    c.value = mode;
    return m_io.ioctl(m_fd, VIDIOC_S_CTRL, &c) == 0;
}

} // namespace video
