#include "pixmap.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

void Pixmap::startDraw(QGraphicsSceneMouseEvent *event)
{
    clearDisc(event->scenePos());
}

void Pixmap::drawTo(QGraphicsSceneMouseEvent *event)
{
    clearDisc(event->scenePos());
}

void Pixmap::clearDisc(const QPointF &centre)
{
    QPixmap layer = pixmap();
    if (layer.isNull())
        return;
    // A layer without an alpha channel (an all-opaque picture) has nothing to clear
    // into: give it one first.
    if (!layer.hasAlphaChannel())
        layer = QPixmap::fromImage(layer.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                   Qt::NoOpaqueDetection);
    {
        QPainter painter(&layer);
        painter.setPen(QPen(QBrush(Qt::transparent), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
        // Clear, not paint: every covered pixel, outline included, becomes transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        const qreal r = eraserRadius;
        painter.drawEllipse(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    }
    setPixmap(layer);
}
