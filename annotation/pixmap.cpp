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

void Pixmap::beginPass()
{
    m_passStart = pixmap();
    m_passArea = QRect();
}

Pixmap::Pass Pixmap::endPass()
{
    Pass pass;
    const QRect area = m_passArea & pixmap().rect();
    if (!area.isEmpty() && !m_passStart.isNull()) {
        pass.at = area.topLeft();
        pass.before = m_passStart.copy(area).toImage();
        pass.after = pixmap().copy(area).toImage();
    }
    m_passStart = QPixmap();
    m_passArea = QRect();
    return pass;
}

qint64 Pixmap::pixelBytes() const
{
    return qint64(pixmap().width()) * pixmap().height() * 4;
}

void Pixmap::clearDisc(const QPointF &centre)
{
    QPixmap layer = pixmap();
    if (layer.isNull())
        return;
    // The item keeps a share of its pixmap: drop it while the disc is cleared, so the
    // painter works in the layer's own pixels instead of copying the whole layer at every
    // move (the pass's start keeps its share: only the pass's first disc copies).
    setPixmap(QPixmap());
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
        const QRectF disc(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        painter.drawEllipse(disc);
        m_passArea |= disc.toAlignedRect().adjusted(-1, -1, 1, 1); // the outline's pen too
    }
    setPixmap(layer);
}
