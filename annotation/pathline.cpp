/*
 * Hands a pen stroke to m_stroke: the press starts it, accepted moves add to it, the release
 * finishes it.
 */
#include "pathline.h"

#include <QGraphicsSceneMouseEvent>

PathLine::PathLine(const QPen &pen)
{
    setPen(pen);
}

void PathLine::startDraw(QGraphicsSceneMouseEvent *event)
{
    m_stroke.start(this, event->scenePos());
}

void PathLine::drawTo(QGraphicsSceneMouseEvent *event)
{
    m_stroke.lineTo(this, event->scenePos());
}

QRectF PathLine::boundingRect() const
{
    // The pen lives only in the item, so the bounds need it on each call.
    return m_stroke.bounds(pen());
}

void PathLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    m_stroke.paint(this, painter, option, widget);
}

void PathLine::finishDraw()
{
    m_stroke.finish();
}
