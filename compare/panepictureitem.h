#pragma once

#include <QGraphicsPixmapItem>
#include <QSize>

// A pane's picture item. It always spans the picture's own size, in picture pixels, so
// fit, zoom, actual size and drag limits work on the picture as it is; the pixmap it
// paints there may be a reduced decode of it, stretched over that span.
class PanePictureItem : public QGraphicsPixmapItem
{
public:
    // The picture at its own size (an invalid size: the pixmap's).
    void setPicture(const QPixmap &pixmap, const QSize &fullSize);
    QSize fullSize() const { return m_fullSize; }
    // True when the pixmap holds fewer pixels than the picture.
    bool isReduced() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QSize m_fullSize;
};
