#pragma once

#include <QPointF>
#include <QRectF>

// Geometry shared by the box-shaped items (rectangle, ellipse): a one-unit box at the
// press, then a box from its origin to the pointer. Width and height go negative when
// the user drags up or to the left; the box still spans press point to pointer.
namespace BoxGeometry {

inline QRectF atPress(const QPointF &p)
{
    return QRectF(p.x(), p.y(), 1, 1);
}

inline QRectF toPointer(const QRectF &box, const QPointF &p)
{
    return QRectF(box.x(), box.y(), p.x() - box.x(), p.y() - box.y());
}

} // namespace BoxGeometry
