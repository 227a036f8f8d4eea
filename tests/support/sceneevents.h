#pragma once

// Drives a graphics scene without a window, as a view would: mouse events in scene
// coordinates sent straight to the scene.

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace SceneEvents {

inline void send(QGraphicsScene *scene, QEvent::Type type, const QPointF &p,
                 Qt::MouseButtons buttons = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(p);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : buttons);
    QApplication::sendEvent(scene, &event);
}

inline void press(QGraphicsScene *s, const QPointF &p) { send(s, QEvent::GraphicsSceneMousePress, p); }
inline void move(QGraphicsScene *s, const QPointF &p) { send(s, QEvent::GraphicsSceneMouseMove, p); }
inline void hover(QGraphicsScene *s, const QPointF &p)
{
    send(s, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton);
}
inline void release(QGraphicsScene *s, const QPointF &p) { send(s, QEvent::GraphicsSceneMouseRelease, p); }

// A press, moves through the given points, and a release at the last one.
inline void stroke(QGraphicsScene *s, const QVector<QPointF> &points)
{
    press(s, points.first());
    for (int i = 1; i < points.size(); ++i)
        move(s, points[i]);
    release(s, points.last());
}

// An event for calling an item's startDraw/drawTo directly: item.drawTo(At(p)).
struct At : QGraphicsSceneMouseEvent
{
    explicit At(const QPointF &p) : QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseMove)
    {
        setScenePos(p);
    }
    operator QGraphicsSceneMouseEvent *() { return this; }
};

} // namespace SceneEvents
