#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

namespace video {

// A recorded camera stream for the replay camera, read whole when the camera opens.
//
// What the file holds follows its name, as a raw stream dump carries no header:
//  - "*.yuyv": raw YUYV frames one after another, each of the size the name carries as
//    <width>x<height> ("page-640x480.yuyv"), rows of (width + 1) / 2 x 4 bytes;
//  - any other name: JPEG frames one after another (an MJPEG stream dump, "*.mjpeg"),
//    all of the size of the first frame whose header reads.
// A damaged frame stays in the clip as it is: the decoder drops it, as it drops a damaged
// frame of a real camera.
class ReplayClip
{
public:
    // False when the file cannot be read, holds no frame, or its size cannot be told.
    bool load(const QString &path);

    quint32 fourcc() const { return m_fourcc; }
    QSize size() const { return m_size; }
    int frameCount() const { return m_frames.size(); }
    // Bytes of frame i, valid while the clip lives.
    const uchar *frameData(int i) const;
    size_t frameLength(int i) const { return size_t(m_frames[i].length); }

    // "<width>x<height>" in a file name (the last one), or an empty size.
    static QSize sizeInName(const QString &fileName);

private:
    struct Span
    {
        qint64 offset;
        qint64 length;
    };
    bool splitYuyv(const QString &fileName);
    bool splitJpeg();
    // Where the JPEG frame that begins at `start` ends: after its end marker, or where the
    // next frame begins when it was cut short or its structure is broken.
    qint64 jpegEnd(qint64 start) const;
    qint64 nextStart(qint64 from) const;
    bool readsAsJpeg(const Span &frame, QSize *size) const;

    QByteArray m_bytes;
    QVector<Span> m_frames;
    quint32 m_fourcc = 0;
    QSize m_size;
};

} // namespace video
