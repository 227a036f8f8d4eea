#pragma once

// Replay clips made at test time: frames of the simulated page (its counter stamped 1,
// 2, ...), JPEG-encoded by TurboJPEG or turned into YUYV, one after another in a file.

#include "platform/video/simulatedpage.h"
#include "platform/video/videotypes.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QVector>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <turbojpeg.h>

namespace ReplayClips {

// The page as it is shown: upright, RGB32.
inline QImage upright(const video::SimulatedPage &page)
{
    QImage out(page.width(), page.height(), QImage::Format_RGB32);
    libyuv::RGB24ToARGB(page.data(), video::bgrStride(page.width()), out.bits(), out.bytesPerLine(),
                        page.width(), -page.height());
    return out;
}

// The page's bottom-up BGR24 rows, encoded as a camera would send them.
inline QByteArray jpegOf(const video::SimulatedPage &page, int quality = 85)
{
    tjhandle tj = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, page.data(), page.width(), video::bgrStride(page.width()), page.height(), TJPF_BGR,
                &jpeg, &size, TJSAMP_422, quality, TJFLAG_BOTTOMUP);
    QByteArray out(reinterpret_cast<const char *>(jpeg), int(size));
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// YUYV rows of whole pixel pairs, as a driver lays them out.
inline QByteArray yuyvOf(const video::SimulatedPage &page)
{
    const QImage img = upright(page);
    const int bpl = (img.width() + 1) / 2 * 4;
    QByteArray out(bpl * img.height(), '\0');
    libyuv::ARGBToYUY2(img.constBits(), img.bytesPerLine(), reinterpret_cast<uint8_t *>(out.data()), bpl,
                       img.width(), img.height());
    return out;
}

// `count` frames of the page at `size`, counters 1 .. count.
inline QVector<QByteArray> pageFrames(QSize size, int count, bool yuyv = false)
{
    video::SimulatedPage page;
    page.render(size.width(), size.height(), 100);
    QVector<QByteArray> frames;
    for (int i = 1; i <= count; ++i) {
        page.stampCounter(quint32(i));
        frames << (yuyv ? yuyvOf(page) : jpegOf(page));
    }
    return frames;
}

inline bool writeClip(const QString &path, const QVector<QByteArray> &frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray &frame : frames)
        if (f.write(frame) != frame.size())
            return false;
    return true;
}

} // namespace ReplayClips
