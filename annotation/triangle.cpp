/*
 * Keeps the press point as apex and rebuilds the whole path from it on each accepted move.
 */
#include "triangle.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <cmath>

Triangle::Triangle(const QPen &pen, bool fill)
{
    setPen(pen);
    if (fill)
        setBrush(QBrush(pen.color(), Qt::SolidPattern));
}

void Triangle::startDraw(QGraphicsSceneMouseEvent *event)
{
    start = event->scenePos();
}

void Triangle::drawTo(QGraphicsSceneMouseEvent *event)
{
    const QPointF p = event->scenePos();
    const qreal x0 = start.x();
    // The distance loses its fraction: apex x 100 and pointer x 130.7 give half 30, a base from 70
    // to 130.
    const int half = int(std::fabs(p.x() - x0));
    if (x0 - half < clampRect.left() || clampRect.left() + clampRect.width() < x0 + half)
        return;

    QPainterPath outline(start);
    outline.lineTo(x0 - half, p.y());
    outline.lineTo(x0 + half, p.y());
    outline.lineTo(start);
    setPath(outline);
}
