#include "inklayer.h"

#include "inkblend.h"

#include <QGraphicsPixmapItem>
#include <QStyleOptionGraphicsItem>

namespace {
const int MergedGap = 16; // pixels
const int SerialKey = 0x1a4c; // the item's data() key for serialOf()
} // namespace

void InkLayer::update(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size,
                      QPainter::RenderHints hints, QWidget *widget)
{
    if (unchanged(items, toDevice, size))
        return;
    // Items drawn as before keep their pixels: an item added, taken away or fading only
    // lays the kept pixels on again.
    const QRect device(QPoint(0, 0), size);
    QHash<const QGraphicsItem *, Kept> next;
    next.reserve(items.size());
    m_order.clear();
    for (QGraphicsItem *item : items) {
        const auto found = m_kept.constFind(item);
        Kept kept = found != m_kept.constEnd() && found->sameDrawing(item, toDevice)
                        ? *found
                        : draw(item, item->sceneTransform() * toDevice, hints, widget, device);
        kept.opacity = item->effectiveOpacity();
        next.insert(item, kept);
        m_order << item;
    }
    m_kept.swap(next);
    m_size = size;
    collectRuns(compose(items, size));
}

bool InkLayer::unchanged(const QList<QGraphicsItem *> &items, const QTransform &toDevice, const QSize &size) const
{
    if (m_size != size || items.size() != m_order.size())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        const QGraphicsItem *item = items.at(i);
        const auto found = m_kept.constFind(item);
        if (m_order.at(i) != item || found == m_kept.constEnd() || !found->sameDrawing(item, toDevice)
            || found->opacity != item->effectiveOpacity())
            return false;
    }
    return true;
}

bool InkLayer::Kept::sameDrawing(const QGraphicsItem *item, const QTransform &viewToDevice) const
{
    return serial == item->data(SerialKey).toULongLong() && toDevice == item->sceneTransform() * viewToDevice
           && bounds == item->boundingRect() && content == contentKey(item);
}

// An item's address does not name it for long: one deleted (the annotations cleared) and
// another made in the same memory before the next frame, in the same place, would be shown
// with the old one's pixels. Each item the layer meets carries a number of its own.
quint64 InkLayer::serialOf(QGraphicsItem *item)
{
    static quint64 last = 0; // the GUI thread's
    const QVariant known = item->data(SerialKey);
    if (known.isValid())
        return known.toULongLong();
    item->setData(SerialKey, ++last);
    return last;
}

qint64 InkLayer::contentKey(const QGraphicsItem *item)
{
    // A finished stroke never changes; the eraser's layer changes its pixmap.
    if (auto *pixmap = dynamic_cast<const QGraphicsPixmapItem *>(item))
        return pixmap->pixmap().cacheKey();
    return 0;
}

InkLayer::Kept InkLayer::draw(QGraphicsItem *item, const QTransform &toDevice, QPainter::RenderHints hints,
                              QWidget *widget, const QRect &device)
{
    Kept kept;
    kept.serial = serialOf(item);
    kept.toDevice = toDevice;
    kept.bounds = item->boundingRect();
    kept.content = contentKey(item);
    // A pixel of margin for antialiased edges; only what the device shows is kept.
    const QRect area = toDevice.mapRect(kept.bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & device;
    if (area.isEmpty())
        return kept;
    kept.at = area.topLeft();
    kept.pixels = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    kept.pixels.fill(0);
    QPainter painter(&kept.pixels);
    painter.setRenderHints(hints);
    painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
    QStyleOptionGraphicsItem option;
    option.state = QStyle::State_None;
    option.rect = kept.bounds.toAlignedRect();
    option.exposedRect = kept.bounds;
    item->paint(&painter, &option, widget);
    return kept;
}

// All kept items laid on each other, as large as the device: only while the runs are
// collected from it.
QImage InkLayer::compose(const QList<QGraphicsItem *> &items, const QSize &size)
{
    QImage composed(size, QImage::Format_ARGB32_Premultiplied);
    composed.fill(0);
    QPainter painter(&composed);
    for (QGraphicsItem *item : items) {
        const Kept &kept = m_kept[item];
        if (kept.pixels.isNull())
            continue;
        painter.setOpacity(kept.opacity);
        painter.drawImage(kept.at, kept.pixels);
    }
    return composed;
}

void InkLayer::collectRuns(const QImage &composed)
{
    m_pixels.clear();
    m_masks.clear();
    m_runs.clear();
    const int h = composed.height();
    m_rowStart.assign(size_t(h) + 1, 0);
    std::vector<Span> spans;
    for (int y = 0; y < h; ++y) {
        m_rowStart[size_t(y)] = int(m_runs.size());
        const auto *line = reinterpret_cast<const quint32 *>(composed.constScanLine(y));
        inkedSpans(line, composed.width(), &spans);
        for (const Span &span : spans)
            keep(line + span.x, span.x, span.length);
    }
    m_rowStart[size_t(h)] = int(m_runs.size());
}

void InkLayer::inkedSpans(const quint32 *line, int w, std::vector<Span> *spans)
{
    spans->clear();
    int x = 0;
    while (x < w) {
        while (x < w && line[x] == 0)
            ++x;
        const int start = x;
        while (x < w && line[x] != 0)
            ++x;
        if (x == start)
            continue;
        // Short gaps go into the span: blending a few transparent pixels costs less than
        // starting another run.
        const bool merged = !spans->empty() && start - (spans->back().x + spans->back().length) <= MergedGap;
        const int from = merged ? spans->back().x : start;
        // Whole groups of eight where the row allows: the blend takes eight at a time.
        x = qMin(w, from + (x - from + 7) / 8 * 8);
        if (merged)
            spans->back().length = x - from;
        else
            spans->push_back({start, x - start});
    }
}

void InkLayer::keep(const quint32 *pixels, int x, int length)
{
    // Ink drawn without antialiasing at full opacity is one colour where there is any:
    // a group of eight such pixels is kept as that colour and a bit a pixel, a sliver of
    // the pixels' bytes. Groups of anything else keep their pixels. Neighbouring groups
    // of the same kind share a run; empty groups join the run they are in.
    Run *run = nullptr;
    for (int g = 0; g < length; g += 8) {
        const int n = qMin(8, length - g);
        const quint32 colour = groupColour(pixels + g, n);
        if (colour == Empty && run) {
            extend(run, pixels + g, n);
            continue;
        }
        const bool solid = colour != Mixed && colour != Empty;
        if (!run || (solid ? run->colour != colour : run->colour != 0)) {
            m_runs.push_back({x + g, 0, int(solid ? m_masks.size() : m_pixels.size()), solid ? colour : 0});
            run = &m_runs.back();
        }
        extend(run, pixels + g, n);
    }
}

quint32 InkLayer::groupColour(const quint32 *pixels, int n)
{
    quint32 colour = Empty;
    for (int i = 0; i < n; ++i) {
        const quint32 p = pixels[i];
        if (p == 0)
            continue;
        if (p < 0xff000000u || (colour != Empty && p != colour))
            return Mixed;
        colour = p;
    }
    return colour;
}

void InkLayer::extend(Run *run, const quint32 *pixels, int n)
{
    run->length += n;
    if (!run->colour) {
        m_pixels.insert(m_pixels.end(), pixels, pixels + n);
        return;
    }
    quint8 bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= quint8((pixels[i] != 0) << i);
    m_masks.push_back(bits);
}

void InkLayer::blendRow(int y, quint32 *row, int x0, int x1) const
{
    if (y < 0 || size_t(y) + 1 >= m_rowStart.size())
        return;
    const int end = m_rowStart[size_t(y) + 1];
    for (int r = m_rowStart[size_t(y)]; r < end; ++r) {
        const Run &run = m_runs[size_t(r)];
        const int a = qMax(run.x, x0);
        const int b = qMin(run.x + run.length, x1);
        if (a >= b)
            continue;
        if (!run.colour)
            InkBlend::sourceOver(row + a, &m_pixels[size_t(run.offset + a - run.x)], b - a);
        else if (a == run.x && b == run.x + run.length)
            InkBlend::paintMasked(row + a, &m_masks[size_t(run.offset)], run.length, run.colour);
        else
            InkBlend::paintMaskedPart(row, &m_masks[size_t(run.offset)], run.x, a, b, run.colour);
    }
}
