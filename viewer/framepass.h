#pragma once

#include "annotation/inklayer.h"

class QGraphicsItem;
class QGraphicsView;
class QPainter;

// The live picture and the finished annotations over it, painted by the view in one
// pass over the viewport's rows, straight into the window's raster pixels. Every frame
// repaints the whole viewport: this way each row of the picture gets its ink while it
// is in the cache, and no item costs a paint call of its own.
//
// Taken only where it gives the same pixels as Qt's painting: an upright, unturned
// picture at the bottom of a scene shown at a plain scale in a raster window. Anything
// else (a rotated view, a mirrored picture, a grab, a printer) is painted by Qt.
class FramePass
{
public:
    // From the view's background painting: true when the picture and the ink's items
    // are painted, and the view must leave them out.
    bool paint(QPainter *painter, QGraphicsView *view);
    // After paint() returned true: whether the view must leave `item` out.
    bool covers(const QGraphicsItem *item) const;

private:
    const QGraphicsItem *m_live = nullptr;
    InkLayer m_ink;
};
