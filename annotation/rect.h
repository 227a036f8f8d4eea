#pragma once

#include "shape.h"

#include <QGraphicsRectItem>
#include <QPen>

// Rectangle from the press point to the pointer, optionally filled with the pen
// colour.
class Rect : public Shape, public QGraphicsRectItem
{
public:
    Rect(const QPen &pen, bool fill);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;
};
