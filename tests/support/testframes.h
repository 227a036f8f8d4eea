#pragma once

// Pictures in the formats cameras send, made from an upright QImage, and the way back
// from a bottom-up BGR24 buffer; for decoder and capture tests.

#include "platform/video/videotypes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

namespace TestFrames {

// A page with the orientation marks: red top left, green top right, blue bottom left,
// grey elsewhere, black text bars.
inline QImage markedPage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 200, 200));
    QPainter p(&img);
    const int s = qMax(4, qMin(w, h) / 6);
    p.fillRect(0, 0, s, s, Qt::red);
    p.fillRect(w - s, 0, s, s, Qt::green);
    p.fillRect(0, h - s, s, s, Qt::blue);
    for (int y = s + 4; y < h - s - 4; y += 8)
        p.fillRect(s + 4, y, (w - 2 * s) / 2, 3, Qt::black);
    return img;
}

inline QPoint markCentre(int w, int h, int corner) // 0 red, 1 green, 2 blue
{
    const int s = qMax(4, qMin(w, h) / 6);
    return QPoint(corner == 1 ? w - s / 2 : s / 2, corner == 2 ? h - s / 2 : s / 2);
}

inline QByteArray encodeJpeg(const QImage &upright, int quality = 85, int subsampling = TJSAMP_422)
{
    const QImage img = upright.convertToFormat(QImage::Format_RGB32);
    tjhandle tj = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, img.constBits(), img.width(), img.bytesPerLine(), img.height(), TJPF_BGRX, &jpeg,
                &size, subsampling, quality, 0);
    QByteArray out(reinterpret_cast<const char *>(jpeg), int(size));
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// Bytes of a YUYV row: whole pixel pairs, even for an odd width.
inline int yuyvBytesPerLine(int width) { return (width + 1) / 2 * 4; }

// YUYV with `bytesPerLine` bytes a row (at least whole pixel pairs).
inline QByteArray toYuyv(const QImage &upright, int bytesPerLine = 0, bool uyvy = false)
{
    const QImage img = upright.convertToFormat(QImage::Format_RGB32);
    const int bpl = qMax(bytesPerLine, yuyvBytesPerLine(img.width()));
    QByteArray out(bpl * img.height(), '\0');
    auto convert = uyvy ? libyuv::ARGBToUYVY : libyuv::ARGBToYUY2;
    convert(img.constBits(), img.bytesPerLine(), reinterpret_cast<uint8_t *>(out.data()), bpl, img.width(),
            img.height());
    return out;
}

// NV12 as a driver lays it out: for an odd width the last pixel still has its chroma
// pair, so rows (luma and chroma alike) are one byte longer than the width.
inline int nv12BytesPerLine(int width) { return (width + 1) / 2 * 2; }
inline QByteArray toNv12(const QImage &upright)
{
    const QImage img = upright.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height(), bpl = nv12BytesPerLine(w);
    QByteArray out(bpl * h + bpl * ((h + 1) / 2), '\0');
    uint8_t *y = reinterpret_cast<uint8_t *>(out.data());
    libyuv::ARGBToNV12(img.constBits(), img.bytesPerLine(), y, bpl, y + bpl * h, bpl, w, h);
    return out;
}

// Packed R, G, B rows (V4L2's RGB24), upright.
inline QByteArray toRgb24(const QImage &upright)
{
    const QImage img = upright.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    for (int y = 0; y < img.height(); ++y)
        out.append(reinterpret_cast<const char *>(img.constScanLine(y)), img.width() * 3);
    return out;
}

// A page in a camera's format, with the row length its driver would report.
struct Encoded
{
    quint32 fourcc;
    QByteArray bytes;
    int bytesPerLine;
};
// kind: "mjpeg" (4:2:2), "mjpeg 4:2:0", "yuyv", "yuyv padded" (64 bytes more a row),
// "nv12", "uyvy"; anything else packed RGB24.
inline Encoded encode(const QString &kind, const QImage &page)
{
    const int w = page.width();
    if (kind == QLatin1String("mjpeg"))
        return {V4L2_PIX_FMT_MJPEG, encodeJpeg(page), 0};
    if (kind == QLatin1String("mjpeg 4:2:0"))
        return {V4L2_PIX_FMT_MJPEG, encodeJpeg(page, 90, TJSAMP_420), 0};
    if (kind == QLatin1String("yuyv"))
        return {V4L2_PIX_FMT_YUYV, toYuyv(page), yuyvBytesPerLine(w)};
    if (kind == QLatin1String("yuyv padded"))
        return {V4L2_PIX_FMT_YUYV, toYuyv(page, yuyvBytesPerLine(w) + 64), yuyvBytesPerLine(w) + 64};
    if (kind == QLatin1String("nv12"))
        return {V4L2_PIX_FMT_NV12, toNv12(page), nv12BytesPerLine(w)};
    if (kind == QLatin1String("uyvy"))
        return {V4L2_PIX_FMT_UYVY, toYuyv(page, 0, true), yuyvBytesPerLine(w)};
    return {V4L2_PIX_FMT_RGB24, toRgb24(page), 3 * w};
}

// A bottom-up BGR24 buffer with padded rows, as an upright image.
inline QImage fromBottomUpBgr(const uchar *data, int w, int h)
{
    QImage out(w, h, QImage::Format_RGB32);
    const int stride = video::bgrStride(w);
    for (int y = 0; y < h; ++y) {
        const uchar *row = data + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}

// Largest difference of one channel between two pictures of one size, over the pixels
// away from the colour edges (where chroma subsampling smears), and the mean.
inline void difference(const QImage &a, const QImage &b, int *maxDiff, double *meanDiff)
{
    long sum = 0, n = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            sum += d;
            ++n;
            worst = qMax(worst, d);
        }
    *maxDiff = worst;
    *meanDiff = n ? double(sum) / n : 0;
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace TestFrames
