#include "replayclip.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <linux/videodev2.h>
#include <turbojpeg.h>

namespace video {

namespace {
const uchar Marker = 0xFF;
const uchar StartOfImage = 0xD8;
const uchar EndOfImage = 0xD9;
const uchar StartOfScan = 0xDA;
// Segments with a length field are marked C0 to FE.
const uchar FirstSegment = 0xC0;

// Markers without a length field: the restart markers inside scan data, and TEM.
bool standalone(uchar m) { return (m >= 0xD0 && m <= 0xD7) || m == 0x01; }
} // namespace

bool ReplayClip::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_bytes = file.readAll();
    m_frames.clear();
    const QString name = QFileInfo(path).fileName();
    const bool ok = name.endsWith(QLatin1String(".yuyv"), Qt::CaseInsensitive) ? splitYuyv(name)
                                                                                : splitJpeg();
    return ok && !m_frames.isEmpty() && !m_size.isEmpty();
}

const uchar *ReplayClip::frameData(int i) const
{
    return reinterpret_cast<const uchar *>(m_bytes.constData()) + m_frames[i].offset;
}

QSize ReplayClip::sizeInName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+)x(\\d+)"));
    QRegularExpressionMatchIterator it = pattern.globalMatch(fileName);
    QSize size;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return size.isValid() ? size : QSize();
}

// A last frame cut short stays, short: the decoder refuses it like a short buffer.
bool ReplayClip::splitYuyv(const QString &fileName)
{
    m_fourcc = V4L2_PIX_FMT_YUYV;
    m_size = sizeInName(fileName);
    if (m_size.isEmpty())
        return false;
    const qint64 frameBytes = qint64(m_size.width() + 1) / 2 * 4 * m_size.height();
    for (qint64 at = 0; at < m_bytes.size(); at += frameBytes)
        m_frames.append({at, qMin(frameBytes, m_bytes.size() - at)});
    return true;
}

bool ReplayClip::splitJpeg()
{
    m_fourcc = V4L2_PIX_FMT_MJPEG;
    for (qint64 start = nextStart(0); start < m_bytes.size();) {
        const qint64 end = jpegEnd(start);
        const Span frame{start, end - start};
        m_frames.append(frame);
        if (m_size.isEmpty())
            readsAsJpeg(frame, &m_size);
        start = nextStart(end);
    }
    return true;
}

// The next start-of-image marker (FF D8 FF) from `from` on; the clip's end when none.
qint64 ReplayClip::nextStart(qint64 from) const
{
    const uchar *b = reinterpret_cast<const uchar *>(m_bytes.constData());
    for (qint64 i = from; i + 2 < m_bytes.size(); ++i)
        if (b[i] == Marker && b[i + 1] == StartOfImage && b[i + 2] == Marker)
            return i;
    return m_bytes.size();
}

// Walks the frame's segments by their lengths (their contents may hold any byte), and
// each scan's data by its markers (there a 0xFF byte is always followed by 0x00 or a
// restart marker, so FF D8 or FF D9 in it is a real marker).
qint64 ReplayClip::jpegEnd(qint64 start) const
{
    const uchar *b = reinterpret_cast<const uchar *>(m_bytes.constData());
    const qint64 n = m_bytes.size();
    // Broken structure: the frame ends where the next one begins.
    const qint64 broken = nextStart(start + 3);
    qint64 i = start + 2;
    while (i + 1 < n) {
        if (b[i] != Marker)
            return broken;
        const uchar m = b[i + 1];
        if (m == Marker) { // fill byte
            ++i;
            continue;
        }
        if (m == EndOfImage)
            return i + 2;
        if (m == StartOfImage)
            return i; // cut short: the next frame begins here
        if (standalone(m)) {
            i += 2;
            continue;
        }
        if (m < FirstSegment || i + 3 >= n)
            return broken;
        i += 2 + ((qint64(b[i + 2]) << 8) | b[i + 3]);
        if (i > broken)
            return broken; // a length that runs into the next frame
        if (m != StartOfScan)
            continue;
        // Scan data up to the next marker that is not a stuffed byte or a restart.
        while (i + 1 < n && !(b[i] == Marker && b[i + 1] != 0 && !standalone(b[i + 1])))
            ++i;
    }
    return n;
}

bool ReplayClip::readsAsJpeg(const Span &frame, QSize *size) const
{
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    const bool ok = tj
                    && tjDecompressHeader3(tj, reinterpret_cast<const uchar *>(m_bytes.constData()) + frame.offset,
                                           static_cast<unsigned long>(frame.length), &w, &h, &subsampling,
                                           &colourspace) == 0;
    if (tj)
        tjDestroy(tj);
    if (ok)
        *size = QSize(w, h);
    return ok;
}

} // namespace video
