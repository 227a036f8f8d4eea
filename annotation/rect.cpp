/*
 * Makes a rectangle item whose geometry comes from BoxGeometry: startDraw sets it from the press
 * point, and each drawTo derives the next one from the current rectangle and the pointer.
 */
#include "rect.h"

#include "boxgeometry.h"

#include <QGraphicsSceneMouseEvent>

Rect::Rect(const QPen &pen, bool fill)
{
    setPen(pen);
    if (fill)
        setBrush(QBrush(pen.color(), Qt::SolidPattern));
}

void Rect::startDraw(QGraphicsSceneMouseEvent *event)
{
    setRect(BoxGeometry::atPress(event->scenePos()));
}

void Rect::drawTo(QGraphicsSceneMouseEvent *event)
{
    setRect(BoxGeometry::toPointer(rect(), event->scenePos()));
}
