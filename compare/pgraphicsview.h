#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

class QGraphicsItem;

// One pane of the comparison window. The view never zooms or turns on its own: the wheel
// is reported to the window, which answers with a zoom request for this pane alone or,
// with Link on, for all sixteen. Dragging moves the pane's picture item (never the view),
// within limits that keep a small picture wholly visible and a large one covering the
// pane, and reports the movement so the window can pass it on to the other panes.
//
// The view transform is always the identity scaled by (xscale, yscale), then rotated by
// angle degrees clockwise, about the scene origin at the pane's centre.
class PGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    PGraphicsView(QGraphicsScene *scene, QWidget *parent);

    // The pane's scene and its one picture item, the only item this view moves.
    void setPane(QGraphicsScene *scene, QGraphicsItem *item);

    qreal xscale() const { return m_xscale; }
    qreal yscale() const { return m_yscale; }
    qreal angle() const { return m_angle; }
    bool isDragging() const { return m_dragging; }

    // Screen movement (vx, vy) as a scene movement for a view turned by angle, and back.
    static QPointF sceneMove(qreal angle, const QPointF &screen);
    static QPointF screenMove(qreal angle, const QPointF &scene);
    // The wanted item position held within the limits for a picture of the given size
    // in a pane of the given size at scale s.
    // The scale that fits a picture of the given size wholly into the pane at angle;
    // usable (finite, positive) for an empty picture or pane too.
    static qreal fitScale(const QSizeF &picture, const QSizeF &pane, qreal angle);
    static QPointF limitPosition(const QPointF &wanted, const QSizeF &picture,
                                 const QSizeF &pane, qreal s, qreal angle);

signals:
    void mouse_drag_move(qreal dx, qreal dy);
    // The view's scale after any change of its transform.
    void scaleChanged(qreal scale);
    void wheel_scale(qreal step);
    void mouseDbClick();

public slots:
    void link_drag_mouse_exe(qreal dx, qreal dy);
    void link_wheel_scale_exe(qreal step);
    void left_rotate_exe();
    void right_rotate_exe();
    void fitview();
    void orginsize();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyTransform();
    QSizeF pictureSize() const;
    QSizeF paneSize() const;
    // Moves the picture towards wanted within its limits; returns the scene movement.
    QPointF movePictureTo(const QPointF &wanted);

    QGraphicsScene *m_scene = nullptr;
    QGraphicsItem *pictureItem = nullptr;
    qreal m_xscale = 1.0;
    qreal m_yscale = 1.0;
    qreal m_angle = 0;
    QPoint pressPos;
    QPointF itemStartPos;
    bool m_dragging = false;
};
