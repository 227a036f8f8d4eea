#include "line.h"

#include <QGraphicsSceneMouseEvent>

Line::Line(const QPen &pen)
{
    setPen(pen);
}

void Line::startDraw(QGraphicsSceneMouseEvent *event)
{
    // A click without movement still leaves a visible one-unit diagonal.
    const QPointF p = event->scenePos();
    setLine(QLineF(p, p + QPointF(1, 1)));
}

void Line::drawTo(QGraphicsSceneMouseEvent *event)
{
    setLine(QLineF(line().p1(), event->scenePos()));
}
