/*
 * Lets a pixmap of any resolution stand in for a picture: bounds, hit tests and painting use the
 * stored full size, and painting stretches the pixmap's pixels over it.
 */
#include "panepictureitem.h"

#include <QPainter>

void PanePictureItem::setPicture(const QPixmap &pixmap, const QSize &fullSize)
{
    // The bounds depend on both the full size and the pixmap, so the scene must be told before
    // either changes.
    prepareGeometryChange();
    m_fullSize = fullSize.isValid() ? fullSize : pixmap.size();
    setPixmap(pixmap);
}

bool PanePictureItem::isReduced() const
{
    return pixmap().width() < m_fullSize.width() || pixmap().height() < m_fullSize.height();
}

QRectF PanePictureItem::boundingRect() const
{
    return pixmap().isNull() ? QRectF() : QRectF(offset(), QSizeF(m_fullSize));
}

QPainterPath PanePictureItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

bool PanePictureItem::contains(const QPointF &point) const
{
    return boundingRect().contains(point);
}

void PanePictureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (pixmap().isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform,
                           transformationMode() == Qt::SmoothTransformation);
    // A 500×400 pixmap of a 1000×800 picture is drawn at twice its size.
    painter->drawPixmap(boundingRect(), pixmap(), QRectF(pixmap().rect()));
}
