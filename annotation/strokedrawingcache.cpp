/*
 * Splits a growing stroke into a committed part, held in an image, and a tail stroked on each
 * paint. paint restarts the image when it no longer fits the view, commits older segments once the
 * tail is long enough, then draws the image and the tail over it.
 */
#include "strokedrawingcache.h"

#include "strokepath.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
// Segments stroked anew on every paint at most twice this many; then a chunk of them goes
// into the image.
const int Chunk = 64;

// Both ends are included, so consecutive parts share a point and leave no gap. Every element is
// taken as a line end, which holds only for paths without curves.
QPainterPath subPath(const QPainterPath &path, int from, int to)
{
    QPainterPath part(path.elementAt(from));
    for (int i = from + 1; i <= to; ++i)
        part.lineTo(path.elementAt(i));
    return part;
}
} // namespace

void StrokeDrawingCache::clear()
{
    m_image = QImage();
    m_committed = 0;
    m_dirty = QRect();
}

void StrokeDrawingCache::restart(const QSize &deviceSize, const QTransform &transform)
{
    if (m_image.size() != deviceSize)
        m_image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_transform = transform;
    m_committed = 0;
    m_dirty = QRect();
}

void StrokeDrawingCache::commit(const QPainterPath &path, int from, int to, const QPen &pen,
                                QPainter *painter)
{
    const QPainterPath part = subPath(path, from, to);
    QPainter p(&m_image);
    p.setRenderHints(painter->renderHints());
    p.setTransform(m_transform);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(part);
    const qreal r = StrokePath::reach(pen);
    const QRectF area = part.controlPointRect().adjusted(-r, -r, r, r);
    // Grown by the pen's reach, because only m_dirty is copied to the view and a tighter area
    // would cut off the stroke's edges.
    m_dirty |= m_transform.mapRect(area).toAlignedRect().intersected(m_image.rect());
    m_committed = to;
}

bool StrokeDrawingCache::paint(const QPainterPath &path, const QPen &pen, QPainter *painter,
                               const QWidget *widget)
{
    const int last = path.elementCount() - 1;
    if (!widget || last < 2 * Chunk)
        return false;
    const QTransform transform = painter->combinedTransform();
    const QSize deviceSize(painter->device()->width(), painter->device()->height());
    // Committed pixels are valid for one transform and one device size, so zooming or scrolling
    // starts over; the next commit then catches up in a single step.
    if (transform != m_transform || m_image.size() != deviceSize || m_committed > last)
        restart(deviceSize, transform);
    // With Chunk 64, last = 128 commits elements 0 to 64 and leaves 64 segments as the tail; the
    // next commit comes at last = 192.
    if (last - m_committed >= 2 * Chunk)
        commit(path, m_committed, last - Chunk, pen, painter);

    painter->save();
    // The image already holds device pixels, so the item's transform must not apply twice; restore
    // brings it back for the tail.
    painter->setTransform(QTransform());
    painter->drawImage(m_dirty.topLeft(), m_image, m_dirty);
    painter->restore();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(subPath(path, m_committed, last));
    return true;
}
