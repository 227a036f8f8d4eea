#pragma once

#include "shape.h"

#include <QGraphicsPathItem>
#include <QPen>

// Arrow from the press point to the pointer with an open V head. The barbs are kept
// inside clampRect (the scene rectangle when the arrow was started); the shaft is not.
class Arrow : public Shape, public QGraphicsPathItem
{
public:
    explicit Arrow(const QPen &pen);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    QPointF start;
    QRectF clampRect;
};
