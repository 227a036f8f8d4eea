/*
 * Scales a frame onto the device row by row: sampling() works out the covered area and the
 * fixed-point start and step, copyRow() fetches one row's pixels, and draw() blends that row's ink
 * straight after. Both pictures are read as 32 bits per pixel.
 */
#include "scaledrows.h"

#include "annotation/inklayer.h"

#include <QtMath>

namespace {
// Where the frame lands and which of its pixels each device pixel takes, in 16.16 steps
// from the first pixel's centre.
struct Sampling
{
    QRect area; // device pixels the frame covers, within the clip
    quint32 x0 = 0, y0 = 0;
    quint32 dx = 0, dy = 0;
};

Sampling sampling(const QSize &frame, const QRectF &target, const QRect &clip)
{
    Sampling s;
    const qreal sx = frame.width() / target.width();
    const qreal sy = frame.height() / target.height();
    s.dx = quint32(0x10000 * sx);
    s.dy = quint32(0x10000 * sy);
    s.area = target.toRect() & clip;
    if (s.area.isEmpty())
        return s;
    // Rounding up and stepping one back gives an exact boundary to the pixel before it. Four frame
    // pixels over two device pixels: x0 is 65535 and dx 131072, so pixels 0 and 2 are taken.
    s.x0 = quint32(qCeil((s.area.left() + 0.5 - target.left()) * sx * 0x10000) - 1);
    s.y0 = quint32(qCeil((s.area.top() + 0.5 - target.top()) * sy * 0x10000) - 1);
    // Rounding may reach one pixel past the frame at the far edges.
    int w = s.area.width();
    while (w > 0 && int((s.x0 + s.dx * quint32(w - 1)) >> 16) >= frame.width())
        --w;
    int h = s.area.height();
    while (h > 0 && int((s.y0 + s.dy * quint32(h - 1)) >> 16) >= frame.height())
        --h;
    s.area.setSize(QSize(w, h));
    return s;
}

void copyRow(const quint32 *src, quint32 *dst, int n, quint32 x, quint32 dx)
{
    for (int i = 0; i < n; ++i, x += dx)
        dst[i] = src[x >> 16] | 0xff000000u;
}
} // namespace

void ScaledRows::draw(const QImage &frame, const QRectF &target, QImage &device, const QRect &clip,
                      const InkLayer &ink, const QPoint &inkOrigin)
{
    const QRect rows = clip & device.rect();
    if (rows.isEmpty() || target.isEmpty())
        return;
    const Sampling s = sampling(frame.size(), target, rows);
    const int inkFrom = rows.left() - inkOrigin.x();
    const int inkTo = rows.right() + 1 - inkOrigin.x();
    // y advances only on rows the frame covers, so it starts at the first covered row, not at the
    // top of the clip.
    quint32 y = s.y0;
    for (int row = rows.top(); row <= rows.bottom(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(device.scanLine(row));
        if (row >= s.area.top() && row <= s.area.bottom() && s.area.width() > 0) {
            const auto *src = reinterpret_cast<const quint32 *>(frame.constScanLine(int(y >> 16)));
            copyRow(src, line + s.area.left(), s.area.width(), s.x0, s.dx);
            y += s.dy;
        }
        // Rows beside the frame get their ink too.
        ink.blendRow(row - inkOrigin.y(), line + inkOrigin.x(), inkFrom, inkTo);
    }
}
