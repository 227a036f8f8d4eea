#include "delitem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTransform>

namespace {
const qreal ProbeStep = 0.5;
const qreal ProbeLimit = 3.0; // probes at 0, 0.5 … 2.5
const QPointF ProbeDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
} // namespace

Delitem::Delitem(QGraphicsScene *scene, QGraphicsItem *backgroundItem)
    : scene(scene)
    , backgroundItem(backgroundItem)
{
}

void Delitem::startDraw(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *target = findTarget(event->scenePos());
    if (!target)
        return;
    scene->removeItem(target);
    m_removed = target;
}

void Delitem::drawTo(QGraphicsSceneMouseEvent *)
{
    // One press removes at most one item.
}

QGraphicsItem *Delitem::findTarget(const QPointF &p) const
{
    QGraphicsItem *hit = scene->itemAt(p, QTransform());
    if (hit != backgroundItem)
        return hit;
    // The pointer is on the background: look a few half-units right, left, down and up
    // for a stroke. The first probe that sees anything but the background decides.
    for (const QPointF &dir : ProbeDirections) {
        for (qreal d = 0; d < ProbeLimit; d += ProbeStep) {
            hit = scene->itemAt(p + dir * d, QTransform());
            if (hit != backgroundItem)
                return hit;
        }
    }
    return nullptr;
}
