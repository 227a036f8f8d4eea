#include "framepass.h"

#include "scaledrows.h"

#include "annotation/paintwidget.h"
#include "annotation/pixmap.h"
#include "capture/opencvvideoitem.h"

#include <QGraphicsView>
#include <QPaintEngine>

namespace {
// The window's raster pixels under `painter`, when it paints straight into them.
QImage *rasterPixels(QPainter *painter)
{
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const bool format = image->format() == QImage::Format_RGB32
                        || image->format() == QImage::Format_ARGB32_Premultiplied;
    return format && image->devicePixelRatio() == 1 ? image : nullptr;
}

// A plain scale and shift, nothing turned or mirrored.
bool upright(const QTransform &t)
{
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
}

// The finished annotations from the bottom up (`all` in stacking order, the live
// picture first), as far as each keeps its pixels: the first one still being drawn or
// painted anew every time (a filled shape at partial opacity) ends the layer, so the
// stacking order stays as it is.
QList<QGraphicsItem *> finishedInk(const QList<QGraphicsItem *> &all, const PaintWidget *scene)
{
    QList<QGraphicsItem *> ink;
    const QGraphicsItem *drawing = dynamic_cast<QGraphicsItem *>(scene->currentItem);
    for (int i = 1; i < all.size(); ++i) {
        QGraphicsItem *item = all.at(i);
        const bool kept = item->cacheMode() == QGraphicsItem::DeviceCoordinateCache
                          || item == scene->pixmapLayer;
        if (!kept || item == drawing || item->parentItem() || !item->childItems().isEmpty()
            || (item->flags() & QGraphicsItem::ItemIgnoresTransformations))
            break;
        if (item->isVisible())
            ink << item;
    }
    return ink;
}
} // namespace

bool FramePass::paint(QPainter *painter, QGraphicsView *view)
{
    m_live = nullptr;
    auto *scene = qobject_cast<PaintWidget *>(view->scene());
    auto *live = scene ? dynamic_cast<OpenCVVideoItem *>(scene->backgroundItem) : nullptr;
    QImage frame;
    QRectF target;
    if (!live || live->QGraphicsItem::scene() != scene || !live->isVisible() || !live->plainFrame(&frame, &target)
        || painter->device() != view->viewport() || live->effectiveOpacity() < 1)
        return false;
    QImage *pixels = rasterPixels(painter);
    const QTransform toViewport = view->viewportTransform();
    const QTransform toPixels = painter->deviceTransform();
    if (!pixels || !upright(toViewport) || !upright(live->sceneTransform()))
        return false;
    // Where the viewport lies in the window: a whole-pixel shift, or Qt paints.
    const QTransform shift = toViewport.inverted() * toPixels;
    const QPoint origin(qRound(shift.dx()), qRound(shift.dy()));
    if (shift.type() > QTransform::TxTranslate || QPointF(origin) != QPointF(shift.dx(), shift.dy()))
        return false;
    // The picture must lie under everything else the scene holds.
    const QList<QGraphicsItem *> all = scene->items(Qt::AscendingOrder);
    if (all.isEmpty() || all.first() != live)
        return false;

    QRegion clip = painter->paintEngine()->systemClip();
    const QRect viewport(origin, view->viewport()->size());
    clip = clip.isEmpty() ? QRegion(viewport) : clip & viewport;
    if (painter->hasClipping())
        clip &= toPixels.map(painter->clipRegion());

    m_ink.update(finishedInk(all, scene), toViewport, view->viewport()->size(), view->renderHints(),
                 view->viewport());
    const QRectF onPixels = (live->sceneTransform() * toPixels).mapRect(target);
    for (const QRect &rect : clip)
        ScaledRows::draw(frame, onPixels, *pixels, rect, m_ink, origin);
    m_live = live;
    return true;
}

bool FramePass::covers(const QGraphicsItem *item) const
{
    return item == m_live || (m_live && m_ink.holds(item));
}
