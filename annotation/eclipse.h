#pragma once

#include "shape.h"

#include <QGraphicsEllipseItem>
#include <QPen>

// Ellipse inscribed in the box from the press point to the pointer, optionally
// filled with the pen colour.
class Eclipse : public Shape, public QGraphicsEllipseItem
{
public:
    Eclipse(const QPen &pen, bool fill);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;
};
