#include "pgraphicsview.h"

#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>
#include <QtMath>

#include <vector>

namespace {
const double ButtonStep = 0.05;
const double WheelStepPerEighth = 0.005; // 15 eighths a notch: 0.075
} // namespace

PGraphicsView::PGraphicsView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    // The wheel zooms about the point under the mouse: the view must know that point
    // even when no button was held since the pointer last moved.
    viewport()->setMouseTracking(true);
    // The live picture and its finished ink are painted as the background, in one
    // pass; the items they cover are then left out of the view's own item painting.
    setOptimizationFlag(QGraphicsView::IndirectPainting);
}

void PGraphicsView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    m_framePainted = m_framePass.paint(painter, this);
    if (painter->device() == viewport())
        m_lastPaintInOnePass = m_framePainted;
}

void PGraphicsView::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                              const QStyleOptionGraphicsItem options[])
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (!m_framePainted) {
        QGraphicsView::drawItems(painter, numItems, items, options);
        return;
    }
    m_framePainted = false;
    std::vector<QGraphicsItem *> left;
    std::vector<QStyleOptionGraphicsItem> leftOptions;
    for (int i = 0; i < numItems; ++i) {
        if (!m_framePass.covers(items[i])) {
            left.push_back(items[i]);
            leftOptions.push_back(options[i]);
        }
    }
    if (!left.empty())
        QGraphicsView::drawItems(painter, int(left.size()), left.data(), leftOptions.data());
    QT_WARNING_POP
}

void PGraphicsView::rebuildTransform()
{
    QTransform t;
    t.scale(xscale, yscale);
    t.rotate(angle);
    setTransform(t);
}

void PGraphicsView::setScales(double scale)
{
    xscale = yscale = qBound(MinScale, scale, MaxScale);
    rebuildTransform();
    fitMode = UserZoom;
}

bool PGraphicsView::stepZoomIn()
{
    if (xscale >= MaxScale)
        return false;
    setScales(xscale + ButtonStep);
    return true;
}

bool PGraphicsView::stepZoomOut()
{
    // Below the lower limit the step is taken and clamped back: the mode still changes.
    if (xscale <= ButtonStep || yscale <= ButtonStep)
        return false;
    setScales(xscale - ButtonStep);
    return true;
}

void PGraphicsView::wheelZoom(int delta)
{
    const double step = (delta / 8) * WheelStepPerEighth; // integer division, toward zero
    if (step > 0) {
        if (xscale < MaxScale)
            setScales(xscale + step);
    } else {
        const double s = -step;
        // A step back larger than the scale does nothing at all.
        if (s < xscale && s < yscale)
            setScales(xscale - s);
    }
}

void PGraphicsView::wheelEvent(QWheelEvent *event)
{
    // Kept for every later transform, the buttons' too.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    wheelZoom(event->angleDelta().y());
    emit viewWheelScale(xscale);
    event->accept(); // zooms, never scrolls
}

int PGraphicsView::angleAfterLeftTurn() const
{
    int a = int(angle);
    a -= (a % 90 == 0) ? 90 : a % 90;
    if (a < 0)
        a += 360;
    else if (a > 360)
        a -= 360;
    return a;
}

int PGraphicsView::angleAfterRightTurn() const
{
    int a = (int(angle) + 90) / 90 * 90;
    if (a > 360) // 360 itself stays
        a -= 360;
    return a;
}

void PGraphicsView::fitActualSize()
{
    fitMode = ActualSize;
    xscale = yscale = 1;
    rebuildTransform();
}

void PGraphicsView::fitBest(const QSizeF &screen)
{
    fitMode = BestFit;
    // Fold the angle into 0 … 90: the rotated extent is symmetric.
    double a = angle;
    if (a > 180)
        a -= 180;
    if (a > 90)
        a = 180 - a;
    a *= 3.1415926 / 180;
    const QSizeF s = sceneRect().size();
    const double w = qCos(a) * s.width() + qSin(a) * s.height();
    const double h = qCos(a) * s.height() + qSin(a) * s.width();
    if (w == 0 || h == 0)
        xscale = yscale = 1;
    else
        xscale = yscale = qMin(screen.width() / w, screen.height() / h);
    rebuildTransform();
}
