/*
 * The press fixes the box's origin in the item's rect and each drag rebuilds the box from it, so
 * startDraw must run before drawTo.
 */
#include "eclipse.h"

#include "boxgeometry.h"

#include <QGraphicsSceneMouseEvent>

Eclipse::Eclipse(const QPen &pen, bool fill)
{
    setPen(pen);
    if (fill)
        setBrush(QBrush(pen.color(), Qt::SolidPattern));
}

void Eclipse::startDraw(QGraphicsSceneMouseEvent *event)
{
    setRect(BoxGeometry::atPress(event->scenePos()));
}

void Eclipse::drawTo(QGraphicsSceneMouseEvent *event)
{
    setRect(BoxGeometry::toPointer(rect(), event->scenePos()));
}
