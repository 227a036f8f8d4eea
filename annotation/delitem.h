#pragma once

#include "shape.h"

#include <QGraphicsLineItem>

class QGraphicsScene;

// The remove tool. At the press it takes the topmost item under the pointer out of the
// scene, probing a little around the point so that thin strokes are easy to hit. It
// never takes the background item (the live picture) and is never in a scene itself.
class Delitem : public Shape, public QGraphicsLineItem
{
public:
    Delitem(QGraphicsScene *scene, QGraphicsItem *backgroundItem);

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    // The item the press took out of the scene, or null. It is no longer in the scene
    // and belongs to whoever ends the remove gesture.
    QGraphicsItem *removedItem() const { return m_removed; }

    QGraphicsScene *scene;
    QGraphicsItem *backgroundItem;

private:
    QGraphicsItem *findTarget(const QPointF &p) const;

    QGraphicsItem *m_removed = nullptr;
};
