#include "strokepath.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QtMath>

void StrokePath::start(QGraphicsPathItem *item, const QPointF &p)
{
    m_path = QPainterPath(p);
    m_points = QRectF(p, QSizeF(0, 0));
    m_started = true;
    m_finished = false;
    m_drawing.clear();
    item->setPath(m_path);
}

void StrokePath::lineTo(QGraphicsPathItem *item, const QPointF &p)
{
    // While the item shares the path, appending would copy all of it.
    item->setPath(QPainterPath());
    m_path.lineTo(p);
    // QRectF::united ignores empty rectangles, so grow the sides by hand: a stroke
    // along one axis has a zero-width point rectangle.
    m_points.setLeft(qMin(m_points.left(), p.x()));
    m_points.setRight(qMax(m_points.right(), p.x()));
    m_points.setTop(qMin(m_points.top(), p.y()));
    m_points.setBottom(qMax(m_points.bottom(), p.y()));
    item->setPath(m_path);
}

QRectF StrokePath::bounds(const QPen &pen) const
{
    if (!m_started)
        return QRectF();
    const qreal r = reach(pen);
    return m_points.adjusted(-r, -r, r, r);
}

qreal StrokePath::reach(const QPen &pen)
{
    if (pen.style() == Qt::NoPen)
        return 0;
    // Cosmetic and hairline pens still cover about one device pixel.
    const qreal half = qMax<qreal>(pen.widthF(), 1) / 2;
    // A square cap's corner lies half a width out on both axes; a miter may reach out
    // to its limit, counted in pen widths. One more unit covers antialiasing.
    qreal r = half * M_SQRT2;
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        r = qMax(r, 2 * half * pen.miterLimit());
    return r + 1;
}

void StrokePath::paint(QGraphicsPathItem *item, QPainter *painter,
                       const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_finished || !m_drawing.paint(m_path, item->pen(), painter, widget))
        item->QGraphicsPathItem::paint(painter, option, widget);
}

void StrokePath::finish()
{
    m_finished = true;
    m_drawing.clear();
}
