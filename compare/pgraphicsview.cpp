#include "pgraphicsview.h"

#include <QGraphicsItem>
#include <QMouseEvent>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const qreal MaxScale = 10;
const qreal MinScale = 0.1;
// Scale of a pane with no picture after a fit: anything finite and positive serves the
// next picture; 1 is what a fresh pane has.
const qreal EmptyFitScale = 1.0;

// 0, 1, 2 or 3 quarter turns; 360 counts as 0.
int quarterTurns(qreal angle)
{
    const int q = int(std::lround(angle / 90)) % 4;
    return q < 0 ? q + 4 : q;
}

bool isSideways(qreal angle) { return quarterTurns(angle) % 2 == 1; }

// Low and high limit of one coordinate: e is the picture's extent along it, E the pane's
// extent along the matching screen axis.
void limits(qreal e, qreal E, qreal s, qreal *lo, qreal *hi)
{
    if (s * e <= E) { // fits: keep it all visible
        *lo = -E / (2 * s);
        *hi = E / (2 * s) - e;
    } else { // larger: keep the pane covered
        *lo = E / (2 * s) - e;
        *hi = -E / (2 * s);
    }
}
} // namespace

PGraphicsView::PGraphicsView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent), m_scene(scene)
{
}

void PGraphicsView::setPane(QGraphicsScene *scene, QGraphicsItem *item)
{
    m_scene = scene;
    pictureItem = item;
    setScene(scene);
}

QPointF PGraphicsView::sceneMove(qreal angle, const QPointF &v)
{
    switch (quarterTurns(angle)) {
    case 1: return QPointF(v.y(), -v.x());
    case 2: return QPointF(-v.x(), -v.y());
    case 3: return QPointF(-v.y(), v.x());
    default: return v;
    }
}

QPointF PGraphicsView::screenMove(qreal angle, const QPointF &m)
{
    switch (quarterTurns(angle)) {
    case 1: return QPointF(-m.y(), m.x());
    case 2: return QPointF(-m.x(), -m.y());
    case 3: return QPointF(m.y(), -m.x());
    default: return m;
    }
}

qreal PGraphicsView::fitScale(const QSizeF &b, const QSizeF &pane, qreal angle)
{
    qreal s = EmptyFitScale;
    if (!b.isEmpty()) {
        s = isSideways(angle) ? std::min(pane.width() / b.height(), pane.height() / b.width())
                              : std::min(pane.width() / b.width(), pane.height() / b.height());
    }
    // A pane of no size (a screen smaller than the margins) gives 0 or less: keep it usable.
    if (!(s > 0) || !std::isfinite(s))
        s = EmptyFitScale;
    return s;
}

QPointF PGraphicsView::limitPosition(const QPointF &wanted, const QSizeF &picture,
                                     const QSizeF &pane, qreal s, qreal angle)
{
    const bool sideways = isSideways(angle);
    qreal lo, hi;
    limits(picture.width(), sideways ? pane.height() : pane.width(), s, &lo, &hi);
    const qreal x = std::min(std::max(wanted.x(), lo), hi);
    limits(picture.height(), sideways ? pane.width() : pane.height(), s, &lo, &hi);
    const qreal y = std::min(std::max(wanted.y(), lo), hi);
    return QPointF(x, y);
}

QSizeF PGraphicsView::pictureSize() const
{
    return pictureItem ? pictureItem->boundingRect().size() : QSizeF();
}

QSizeF PGraphicsView::paneSize() const
{
    return m_scene ? m_scene->sceneRect().size() : QSizeF();
}

QPointF PGraphicsView::movePictureTo(const QPointF &wanted)
{
    const QPointF limited = limitPosition(wanted, pictureSize(), paneSize(), m_xscale, m_angle);
    const QPointF moved = limited - pictureItem->pos();
    pictureItem->setPos(limited);
    return moved;
}

void PGraphicsView::applyTransform()
{
    QTransform t;
    t.scale(m_xscale, m_yscale);
    t.rotate(m_angle, Qt::ZAxis);
    setTransform(t, false);
    emit scaleChanged(m_xscale);
}

void PGraphicsView::link_drag_mouse_exe(qreal dx, qreal dy)
{
    if (!pictureItem)
        return;
    // Already picture pixels in screen orientation: no division by this view's scale.
    movePictureTo(pictureItem->pos() + sceneMove(m_angle, QPointF(dx, dy)));
}

void PGraphicsView::link_wheel_scale_exe(qreal step)
{
    if (step > 0) {
        if (m_xscale >= MaxScale)
            return;
        m_xscale += step;
        m_yscale += step;
    } else {
        const qreal b = -step;
        if (!(b < m_xscale && b < m_yscale))
            return;
        m_xscale = std::max(m_xscale - b, MinScale);
        m_yscale = std::max(m_yscale - b, MinScale);
    }
    applyTransform();
}

void PGraphicsView::left_rotate_exe()
{
    m_angle -= 90;
    if (m_angle < 0)
        m_angle += 360;
    applyTransform();
}

void PGraphicsView::right_rotate_exe()
{
    m_angle += 90;
    if (m_angle > 360)
        m_angle -= 360;
    applyTransform();
}

void PGraphicsView::fitview()
{
    if (!pictureItem)
        return;
    const QSizeF b = pictureSize();
    pictureItem->setPos(-b.width() / 2, -b.height() / 2);
    m_xscale = m_yscale = fitScale(b, paneSize(), m_angle);
    centerOn(0, 0);
    applyTransform();
}

void PGraphicsView::orginsize()
{
    m_xscale = m_yscale = 1;
    applyTransform();
}

void PGraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pictureItem)
        return;
    pressPos = event->pos();
    itemStartPos = pictureItem->pos();
    m_dragging = true;
}

void PGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // From the press position every time, so the picture follows the pointer without drift.
    const QPointF v = QPointF(event->pos() - pressPos) / m_xscale;
    const QPointF moved = movePictureTo(itemStartPos + sceneMove(m_angle, v));
    const QPointF reported = screenMove(m_angle, moved);
    emit mouse_drag_move(reported.x(), reported.y());
}

void PGraphicsView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void PGraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseDbClick();
}

void PGraphicsView::wheelEvent(QWheelEvent *event)
{
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    const qreal step = (event->angleDelta().y() / 8) * 0.005;
    emit wheel_scale(step);
    event->accept();
}
