#pragma once

#include "annotationhistory.h"
#include "shape.h"

#include <QGraphicsScene>
#include <QPen>

class Pixmap;
class QWidget;

// The annotation scene. It holds the user's four pens with their opacities and tools
// and turns the mouse input of a view into annotation items: a press creates the item
// for the active tool, moves while the button is held extend it, a release ends it.
// Everything else is plain QGraphicsScene behaviour.
//
// The three programs differ only in which position test a press and a move must pass,
// chosen once at construction.
class PaintWidget : public QGraphicsScene
{
    Q_OBJECT

public:
    enum Variant {
        Comparison,  // press tested with the pen-width margin, move strictly
        Viewer,      // press tested strictly, move with the margin; eraser radius used
        FastCapture, // both strict; drawing is never switched on
    };

    // The owner destroys the scene; it is no Qt parent of it.
    PaintWidget(QWidget *owner, Variant variant);

    Variant variant() const { return m_variant; }

    void setBackgroundItem(QGraphicsItem *item);

    // Points the current pen, opacity and code at preset index (0 … 3).
    void selectPreset(int index);
    // Points the current code at the fifth slot, used by the remove tool and the eraser;
    // pen and opacity stay with the last preset.
    void selectToolSlot();

    // Destroys every item except the background item and forgets the flattened layer,
    // the item being drawn and the history, so no pointer into a destroyed item survives
    // (the picture the annotations belonged to is gone). A remove gesture in progress
    // ends here, with the item it took out.
    void clearAnnotations();
    // The user's Clear: every annotation out of the scene, as one step of the history.
    void removeAllAnnotations();

    // The annotations: every top-level item but the background item, bottom to top.
    QList<QGraphicsItem *> annotationItems() const;
    // Puts an annotation (back) into the scene. Each keeps the place in the stacking
    // order it got when it first came in, so an undone removal puts it back beneath the
    // items drawn after it. A Pixmap becomes the eraser's layer.
    void addAnnotation(QGraphicsItem *item);
    // Takes an annotation out of the scene without destroying it.
    void takeAnnotation(QGraphicsItem *item);

    // Undo and redo of the last user action; nothing while a gesture is in progress.
    void undo();
    void redo();
    AnnotationHistory history;

    // Fields the tool bars read and write directly.
    Pixmap *pixmapLayer = nullptr;
    int eraserRadius = 10;
    QGraphicsItem *backgroundItem = nullptr;
    QPen pens[4];
    QPen *currentPen;
    bool fillShapes = false;
    double opacities[4] = {0.6, 1.0, 1.0, 1.0};
    double *currentOpacity;
    Shape::Code codes[5] = {Shape::PenLine, Shape::PenArrow, Shape::PenCurve,
                            Shape::PenFluorescence, Shape::PenRemove};
    Shape::Code *currentCode;
    bool drawEnabled = false;
    Shape *currentItem = nullptr;
    bool buttonReleased = false;
    bool deleteOnRelease = false;

public slots:
    void setCurrentShape(Shape::Code s);
    void setpaintwidget_pen(int w);
    void setpaintwidget_opacity(int v);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool insideStrict(const QPointF &p) const;
    bool insideWithMargin(const QPointF &p) const;
    bool passesPressTest(const QPointF &p) const;
    bool passesMoveTest(const QPointF &p) const;
    Shape *createItem(Shape::Code code);
    void endRemoveGesture();
    void finishItem();
    bool gestureInProgress() const;

    Variant m_variant;
    qreal m_topZ = 0; // the stacking place of the newest annotation
};
