#pragma once

#include "framepass.h"

#include <QGraphicsView>

// The viewer's view of the annotation scene. Its transform is always built from three
// numbers: the identity, scaled by (xscale, yscale), then rotated by angle degrees
// (clockwise on screen). It never translates the picture itself; where the scene sits
// follows the view's alignment and scrolling. The wheel zooms about the point under
// the mouse; the buttons' zoom, turn and fit rules live here too, so the main window
// only adds what it shows around them.
class PGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    enum FitMode { ActualSize = 0, UserZoom = 1, BestFit = 2 };
    static constexpr double MinScale = 0.1;
    static constexpr double MaxScale = 10;

    PGraphicsView(QGraphicsScene *scene, QWidget *parent);

    double xscale = 1.0;
    double yscale = 1.0;
    double angle = 0;
    int fitMode = ActualSize;

    // Replaces the transform by scale(xscale, yscale) then rotate(angle).
    void rebuildTransform();

    // "Zoom In" / "Zoom Out": one 0.05 step within the limits. False when the limits
    // left the scales as they were.
    bool stepZoomIn();
    bool stepZoomOut();
    // The wheel's rule for a delta in classic units (120 a notch): 0.075 a notch.
    void wheelZoom(int delta);

    // The next angle of a 90-degree turn: back to the previous multiple of 90, or on to
    // the next one. They only compute; the dial sets the angle.
    int angleAfterLeftTurn() const;
    int angleAfterRightTurn() const;

    // "Full Size": scale 1, rotation kept.
    void fitActualSize();
    // "Fix Size": the largest equal scale at which the rotated scene fits `screen`; 1 for
    // an empty scene.
    void fitBest(const QSizeF &screen);

    // Whether the last repaint of the viewport painted the live picture and its finished
    // annotations in the one pass (else Qt painted every item itself).
    bool lastPaintInOnePass() const { return m_lastPaintInOnePass; }

signals:
    void viewWheelScale(qreal xscale);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[]) override;

private:
    void setScales(double scale);

    FramePass m_framePass;
    bool m_framePainted = false;
    bool m_lastPaintInOnePass = false;
};
