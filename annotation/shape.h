#pragma once

#include <QMetaType>

class QGraphicsSceneMouseEvent;

// Common base of every annotation item. The scene calls startDraw once at the press and
// drawTo for each pointer position while the button is held; both read only the
// event's scene position, and finishDraw at the release. Items never take mouse events
// themselves; their Qt graphics-item base draws them from pen, brush and geometry (a
// freehand stroke only keeps its pixels while it is being drawn).
class Shape
{
public:
    // Values are fixed: they travel through signals, index the tools' icons and are
    // stored in the settings (as value + 1).
    enum Code {
        PenLine = 0,
        PenRect = 1,
        PenCurve = 2,
        PenEraser = 3,
        PenRemove = 4,
        PenTriangle = 5,
        PenEllipse = 6,
        PenArrow = 7,
        PenFluorescence = 8,
    };

    Shape() = default;
    virtual ~Shape() = default;

    virtual void startDraw(QGraphicsSceneMouseEvent *event) = 0;
    virtual void drawTo(QGraphicsSceneMouseEvent *event) = 0;
    // The button was released: the item is complete.
    virtual void finishDraw() {}
};

Q_DECLARE_METATYPE(Shape::Code)
