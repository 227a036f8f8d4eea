#pragma once

#include "shape.h"
#include "strokepath.h"

#include <QGraphicsPathItem>
#include <QObject>

class QTimer;

// Fluorescent freehand stroke that fades by itself: from the press on, every 800 ms
// its opacity drops by 0.1 until it is invisible. It stays in the scene at opacity 0
// until the scene is cleared or flattened or the stroke is removed.
class FluosPathLine : public QObject, public Shape, public QGraphicsPathItem
{
    Q_OBJECT

public:
    explicit FluosPathLine(const QPen &pen);
    ~FluosPathLine() override;

    void startDraw(QGraphicsSceneMouseEvent *event) override;
    void drawTo(QGraphicsSceneMouseEvent *event) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void finishDraw() override;

signals:
    // The stroke has faded away completely.
    void fadedOut();

public slots:
    void onTimeOut();

private:
    bool faded() const;

    QTimer *m_fadeTimer; // no parent: the stroke owns it for its whole life
    StrokePath m_stroke;
};
