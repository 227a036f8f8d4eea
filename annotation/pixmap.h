#pragma once

#include "shape.h"

#include <QGraphicsPixmapItem>
#include <QImage>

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

    // One press-to-release pass of the eraser: the area it touched, as it was before and
    // as it is after.
    struct Pass
    {
        QPoint at;
        QImage before;
        QImage after;
        bool changed() const { return !before.isNull() && before != after; }
    };
    void beginPass();
    Pass endPass();

    qint64 pixelBytes() const;

private:
    void clearDisc(const QPointF &centre);

    QPixmap m_passStart; // the layer at the press: shares its pixels until the first disc
    QRect m_passArea;
};
