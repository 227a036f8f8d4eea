#include "fluospathline.h"

#include <QGraphicsSceneMouseEvent>
#include <QTimer>

namespace {
const int FadeIntervalMs = 800;
const qreal FadeStep = 0.1;
} // namespace

FluosPathLine::FluosPathLine(const QPen &pen)
    : m_fadeTimer(new QTimer)
{
    setPen(pen);
    m_fadeTimer->setInterval(FadeIntervalMs);
    connect(m_fadeTimer, &QTimer::timeout, this, &FluosPathLine::onTimeOut);
    // Fading starts at the press, while the stroke is still being drawn.
    m_fadeTimer->start();
}

FluosPathLine::~FluosPathLine()
{
    delete m_fadeTimer;
}

void FluosPathLine::startDraw(QGraphicsSceneMouseEvent *event)
{
    m_stroke.start(this, event->scenePos());
}

void FluosPathLine::drawTo(QGraphicsSceneMouseEvent *event)
{
    m_stroke.lineTo(this, event->scenePos());
}

QRectF FluosPathLine::boundingRect() const
{
    return m_stroke.bounds(pen());
}

void FluosPathLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    m_stroke.paint(this, painter, option, widget);
}

void FluosPathLine::finishDraw()
{
    m_stroke.finish();
}

bool FluosPathLine::faded() const
{
    // Below this the scene paints nothing of an item; tenths that do not add up exactly
    // must not leave a stroke fading for one more step.
    return opacity() < 0.001;
}

void FluosPathLine::onTimeOut()
{
    if (faded())
        return;
    setOpacity(qMax<qreal>(0, opacity() - FadeStep));
    if (faded())
        emit fadedOut();
}
