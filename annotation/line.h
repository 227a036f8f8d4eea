#pragma once

#include "shape.h"

#include <QGraphicsLineItem>
#include <QPen>

// Straight line from the press point to the pointer.
class Line : public Shape, public QGraphicsLineItem
{
public:
    explicit Line(const QPen &pen);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;
};
