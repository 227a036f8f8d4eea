#pragma once

#include "shape.h"

#include <QGraphicsPixmapItem>

// The flattened annotation layer: a raster copy of the strokes, placed at the scene
// origin untransformed so scene coordinates are pixel coordinates. The pixel eraser
// clears a disc of eraserRadius at the press and at every move.
class Pixmap : public Shape, public QGraphicsPixmapItem
{
public:
    Pixmap() = default;

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    int eraserRadius = 10;

private:
    void clearDisc(const QPointF &centre);
};
