#pragma once

#include "strokedrawingcache.h"

#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QGraphicsPathItem;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// The path of a freehand item, grown one segment at a time, and the rectangle of its
// points. Two costs of Qt's path item grow with the stroke and are avoided here:
// - its bounding rectangle strokes the whole path; the rectangle kept here grows in
//   constant time and, widened by the pen's reach, always holds the stroke;
// - appending to a copy of its path copies every element; here the item's share is
//   dropped first, so the append extends the one path in place.
class StrokePath
{
public:
    // Gives item a new path that starts at p.
    void start(QGraphicsPathItem *item, const QPointF &p);
    // Appends a straight segment to p and gives item the longer path.
    void lineTo(QGraphicsPathItem *item, const QPointF &p);

    // Paints the item: while it is being drawn through the drawing cache, once finished
    // (or into a picture) as Qt's path item paints it.
    void paint(QGraphicsPathItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget);
    // The last point is in: from now on the whole path is painted.
    void finish();

    // The area the path covers when stroked with pen; empty before start().
    QRectF bounds(const QPen &pen) const;

    // How far a stroke of this pen can reach beyond the path's points (caps, joins).
    static qreal reach(const QPen &pen);

private:
    QPainterPath m_path;
    QRectF m_points;
    bool m_started = false;
    bool m_finished = false;
    StrokeDrawingCache m_drawing;
};
