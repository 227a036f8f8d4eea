#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

// A freehand path that grows one segment at a time, together with the rectangle of its
// points. Qt's path item finds its bounding rectangle by stroking the whole path, which
// costs more with every segment; the rectangle kept here grows in constant time and,
// widened by the pen's reach, always holds the stroke.
class StrokePath
{
public:
    // Replaces the path by one that starts at p.
    const QPainterPath &start(const QPointF &p);
    // Appends a straight segment to p.
    const QPainterPath &lineTo(const QPointF &p);

    const QPainterPath &path() const { return m_path; }
    // The area the path covers when stroked with pen; empty before start().
    QRectF bounds(const QPen &pen) const;

    // How far a stroke of this pen can reach beyond the path's points (caps, joins).
    static qreal reach(const QPen &pen);

private:
    QPainterPath m_path;
    QRectF m_points;
    bool m_started = false;
};
