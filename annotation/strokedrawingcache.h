#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

class QPainter;
class QPainterPath;
class QPen;
class QWidget;

// A freehand stroke repaints on every pointer move while it is drawn. Stroking the whole
// path each time costs as much as the stroke is long; instead the segments drawn so far
// go, a chunk at a time, into device pixels drawn as one image, and only the last few
// segments are stroked anew. So a move costs about the same at 5,000 segments as at 100.
// Seams between chunks are two caps instead of a join: while drawing only. The finished
// stroke paints its whole path again.
class StrokeDrawingCache
{
public:
    // Paints `path` with `pen` through the cache when the painter paints a view (widget
    // set); false otherwise (rendering into a picture), and the caller paints normally.
    bool paint(const QPainterPath &path, const QPen &pen, QPainter *painter, const QWidget *widget);
    void clear();

private:
    void restart(const QSize &deviceSize, const QTransform &transform);
    void commit(const QPainterPath &path, int from, int to, const QPen &pen, QPainter *painter);

    QImage m_image;       // the committed segments in device pixels
    QTransform m_transform; // the painter transform they were drawn with
    int m_committed = 0;  // path elements 0 … m_committed are in the image
    QRect m_dirty;        // the part of the image that holds them
};
