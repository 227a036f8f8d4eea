#include "arrow.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

#include <cmath>

namespace {
// Each barb leans this many radians away from the shaft.
const float BarbAngle = 0.5f;

float clampTo(float v, qreal low, qreal high)
{
    if (v < low)
        return float(low);
    if (v > high)
        return float(high);
    return v;
}

QPointF clampedInto(const QRectF &r, float x, float y)
{
    return QPointF(clampTo(x, r.x(), r.x() + r.width()), clampTo(y, r.y(), r.y() + r.height()));
}
} // namespace

Arrow::Arrow(const QPen &pen)
{
    setPen(pen);
}

void Arrow::startDraw(QGraphicsSceneMouseEvent *event)
{
    // Nothing shows until the first move gives the arrow a direction.
    start = event->scenePos();
}

void Arrow::drawTo(QGraphicsSceneMouseEvent *event)
{
    const QPointF tip = event->scenePos();
    // The head is computed in single precision; barbs are 6 pen widths long.
    const float sx = float(start.x()), sy = float(start.y());
    const float ex = float(tip.x()), ey = float(tip.y());
    const float len = float(6 * pen().width());
    const float dx = ex - sx, dy = ey - sy;
    const float theta = std::atan2(dy, dx);
    // The second barb is computed from the swapped angle; it equals theta + 0.5 on the
    // other side of the shaft except when the pointer is back on the start point.
    const float phi = std::atan2(dx, dy);
    const QPointF a = clampedInto(clampRect, ex - len * std::cos(theta - BarbAngle),
                                  ey - len * std::sin(theta - BarbAngle));
    const QPointF b = clampedInto(clampRect, ex - len * std::sin(phi - BarbAngle),
                                  ey - len * std::cos(phi - BarbAngle));

    QPainterPath p(start);
    p.lineTo(tip);
    p.lineTo(a);
    p.moveTo(tip);
    p.lineTo(b);
    setPath(p);
}
