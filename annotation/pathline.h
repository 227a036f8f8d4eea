#pragma once

#include "shape.h"
#include "strokepath.h"

#include <QGraphicsPathItem>

// Freehand curve: straight segments joining the accepted pointer positions.
class PathLine : public Shape, public QGraphicsPathItem
{
public:
    explicit PathLine(const QPen &pen);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    // Kept as the stroke grows instead of stroking the whole path on every move.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void finishDraw() override;

private:
    StrokePath m_stroke;
};
