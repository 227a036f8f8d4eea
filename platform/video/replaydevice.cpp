#include "replaydevice.h"

#include "simulatedcamerastate.h"
#include "simulatedmodel.h"

#include "simulation/simulatedselection.h"

#include <linux/videodev2.h>

#include <cerrno>

namespace video {

ReplayDevice::ReplayDevice(std::shared_ptr<const ReplayClip> clip, int framesPerSecond)
    : SimulatedVideoDevice(SimulatedCameraState::of(QStringLiteral("doccam")))
    , m_clip(std::move(clip))
    , m_framesPerSecond(framesPerSecond > 0 ? framesPerSecond : SimulatedModel::framesPerSecond(m_clip->size()))
{
}

ReplayDevice::~ReplayDevice()
{
    stop();
}

bool ReplayDevice::parse(const QString &entry, QString *file, int *framesPerSecond)
{
    if (!SimulatedSelection::isReplay(entry))
        return false;
    QString path = entry.mid(SimulatedSelection::ReplayPrefix.size());
    int rate = 0;
    const int at = path.lastIndexOf(QLatin1Char('@'));
    bool numeric = false;
    const int parsed = at >= 0 ? path.mid(at + 1).toInt(&numeric) : 0;
    if (numeric && parsed > 0) {
        rate = parsed;
        path.truncate(at);
    }
    if (path.isEmpty())
        return false;
    *file = path;
    *framesPerSecond = rate;
    return true;
}

// The clip's size, listed as the document camera lists each of its sizes: under its two
// formats, MJPEG and YUYV, two records each. The viewer counts sizes as a quarter of the
// records; a list of two would read as no size at all, and the camera would stay dark.
QVector<Capability> ReplayDevice::capabilities() const
{
    QVector<Capability> out;
    for (quint32 fourcc : {quint32(V4L2_PIX_FMT_MJPEG), quint32(V4L2_PIX_FMT_YUYV)}) {
        const Capability c{fourcc, m_clip->size().width(), m_clip->size().height()};
        out << c << c;
    }
    return out;
}

bool ReplayDevice::setFormat(int width, int height)
{
    if (gone())
        return false;
    if (m_worker.running()) {
        errno = EBUSY; // S_FMT while streaming
        return false;
    }
    return width > 0 && height > 0;
}

bool ReplayDevice::setFrameSink(std::shared_ptr<FrameSink> sink)
{
    if (m_worker.running())
        return false;
    m_sink = std::move(sink);
    return true;
}

bool ReplayDevice::start(FrameCallback onFrame, LostCallback onLost)
{
    if (m_worker.running() || gone())
        return false;
    const QSize size = m_clip->size();
    // A YUYV frame's rows hold whole pixel pairs, as a driver lays them out.
    const int bytesPerLine = m_clip->fourcc() == V4L2_PIX_FMT_MJPEG ? 0 : (size.width() + 1) / 2 * 4;
    if (!m_decoder.configure(m_clip->fourcc(), size.width(), size.height(), bytesPerLine,
                             bytesPerLine * size.height()))
        return false;
    m_out = m_sink ? QByteArray() : QByteArray(int(bgrFrameBytes(size.width(), size.height())), '\0');
    m_next = 0;
    return m_worker.start(
        m_framesPerSecond, [this, onFrame] { step(onFrame); }, [this] { return goneNow(); },
        std::move(onLost));
}

void ReplayDevice::stop()
{
    m_worker.stop();
}

void ReplayDevice::step(const FrameCallback &onFrame)
{
    const int i = m_next;
    m_next = (m_next + 1) % m_clip->frameCount();
    const uchar *src = m_clip->frameData(i);
    const size_t length = m_clip->frameLength(i);
    const QSize size = m_clip->size();
    if (!m_sink) {
        if (m_decoder.decode(src, length, reinterpret_cast<uchar *>(m_out.data())))
            onFrame(reinterpret_cast<const uchar *>(m_out.constData()), m_out.size());
        return;
    }
    const FrameTarget target = m_sink->beginFrame(size.width(), size.height());
    if (target.bits)
        m_sink->endFrame(m_decoder.decodeBgra(src, length, target.bits, target.bytesPerLine));
}

} // namespace video
