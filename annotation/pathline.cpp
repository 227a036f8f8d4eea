#include "pathline.h"

#include <QGraphicsSceneMouseEvent>

PathLine::PathLine(const QPen &pen)
{
    setPen(pen);
}

void PathLine::startDraw(QGraphicsSceneMouseEvent *event)
{
    setPath(m_stroke.start(event->scenePos()));
}

void PathLine::drawTo(QGraphicsSceneMouseEvent *event)
{
    setPath(m_stroke.lineTo(event->scenePos()));
}

QRectF PathLine::boundingRect() const
{
    return m_stroke.bounds(pen());
}
