#pragma once

#include "shape.h"

#include <QGraphicsPathItem>
#include <QPen>

// Isosceles triangle: apex at the press point, horizontal base at the pointer's height,
// half as wide as the pointer is far from the apex sideways. A base that would leave
// clampRect sideways keeps the last outline.
class Triangle : public Shape, public QGraphicsPathItem
{
public:
    Triangle(const QPen &pen, bool fill);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    QPointF start;
    QRectF clampRect;
};
