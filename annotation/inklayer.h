#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTransform>

#include <vector>

class QGraphicsItem;
class QWidget;

// The finished annotations as a view shows them, kept as device pixels: for each row the
// runs of inked pixels, packed one after the other. A frame drawn row by row blends a
// row's ink while that row is still in the cache, instead of every item blending its
// mostly transparent rectangle over the whole picture afterwards.
//
// Each item keeps its own pixels (drawn at full opacity, then laid on with its opacity,
// as Qt's device cache does), so an item added, taken away or fading only lays the kept
// pixels again; a new scale or another geometry draws that item anew.
class InkLayer
{
public:
    // Brings the layer up to date with `items`, bottom to top, shown through `toDevice`
    // in a device of `size`. Nothing is drawn when nothing changed.
    void update(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size,
                QPainter::RenderHints hints, QWidget *widget);
    bool holds(const QGraphicsItem *item) const { return m_kept.contains(item); }

    // Blends row y's ink, source over, onto row[x] for x in [x0, x1) (device columns).
    void blendRow(int y, quint32 *row, int x0, int x1) const;

private:
    struct Kept
    {
        quint64 serial = 0; // the item's, see serialOf()
        QTransform toDevice;
        QRectF bounds;
        qint64 content = 0;
        QImage pixels; // premultiplied, at full opacity
        QPoint at;     // where pixels' top left lies on the device
        qreal opacity = 1;

        // Whether these pixels still show `item` as the view shows it, opacity apart.
        bool sameDrawing(const QGraphicsItem *item, const QTransform &viewToDevice) const;
    };
    struct Run
    {
        int x;
        int length;
        int offset;     // into m_pixels, or with a colour into m_masks
        quint32 colour; // 0: pixels of their own; else one opaque colour under a mask
    };
    struct Span
    {
        int x;
        int length;
    };

    bool unchanged(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size) const;
    static qint64 contentKey(const QGraphicsItem *item);
    static quint64 serialOf(QGraphicsItem *item);
    static Kept draw(QGraphicsItem *item, const QTransform &toDevice, QPainter::RenderHints hints,
                     QWidget *widget, const QRect &device);
    QImage compose(const QList<QGraphicsItem *> &items, const QSize &size);
    void collectRuns(const QImage &composed);
    static void inkedSpans(const quint32 *line, int w, std::vector<Span> *spans);
    void keep(const quint32 *pixels, int x, int length);
    // A group's one opaque colour, or Empty, or Mixed (partly transparent, or colours).
    enum : quint32 { Empty = 0, Mixed = 1 };
    static quint32 groupColour(const quint32 *pixels, int n);
    void extend(Run *run, const quint32 *pixels, int n);

    QHash<const QGraphicsItem *, Kept> m_kept;
    QList<const QGraphicsItem *> m_order; // bottom to top, as last composed
    QSize m_size;                         // the device's, as last composed
    std::vector<quint32> m_pixels;        // inked pixels, row after row
    std::vector<quint8> m_masks;          // runs of one colour: a bit a pixel
    std::vector<Run> m_runs;
    std::vector<int> m_rowStart; // first run of each row; one more entry at the end
};
