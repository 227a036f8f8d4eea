#include "paintwidget.h"

#include "arrow.h"
#include "additemcommand.h"
#include "delitem.h"
#include "erasepasscommand.h"
#include "eclipse.h"
#include "fluospathline.h"
#include "line.h"
#include "penchoices.h"
#include "pathline.h"
#include "pixmap.h"
#include "rect.h"
#include "removeitemscommand.h"
#include "triangle.h"

#include <QAbstractGraphicsShapeItem>
#include <QGraphicsSceneMouseEvent>
#include <QPixmapCache>

namespace {
const QColor DefaultColours[4] = {QColor(0, 255, 127), QColor(0, 0, 255), QColor(255, 0, 0),
                                  QColor(0, 255, 255)};
const int DefaultWidth = 5;
const int PixmapCacheKb = 64 * 1024;

// Pen commands of the width and style pickers.
bool penCommand(int w, QPen *pen)
{
    if (w >= 0 && w < PenChoices::WidthCount) {
        pen->setWidth(PenChoices::Widths[w]);
        return true;
    }
    const int style = w - PenChoices::FirstStyleCommand;
    if (style >= 0 && style < PenChoices::StyleCount) {
        pen->setStyle(PenChoices::Styles[style]);
        return true;
    }
    return false;
}
} // namespace

PaintWidget::PaintWidget(QWidget *owner, Variant variant)
    : m_variant(variant)
{
    Q_UNUSED(owner);
    // Finished items keep their pixels in the pixmap cache; Qt's 10 MB would drop them
    // under a page of handwriting and paint every stroke anew on every frame.
    if (QPixmapCache::cacheLimit() < PixmapCacheKb)
        QPixmapCache::setCacheLimit(PixmapCacheKb);
    for (int i = 0; i < 4; ++i)
        pens[i] = QPen(QBrush(DefaultColours[i]), DefaultWidth); // square cap, bevel join
    selectPreset(0);
}

void PaintWidget::setBackgroundItem(QGraphicsItem *item)
{
    backgroundItem = item;
}

void PaintWidget::selectPreset(int index)
{
    if (index < 0 || index > 3)
        return;
    currentPen = &pens[index];
    currentOpacity = &opacities[index];
    currentCode = &codes[index];
}

void PaintWidget::selectToolSlot()
{
    currentCode = &codes[4];
}

void PaintWidget::clearAnnotations()
{
    // A remove gesture holds its tool and the item it took out, neither in the scene.
    if (deleteOnRelease)
        endRemoveGesture();
    // The history first: its steps destroy the items out of the scene they own.
    history.clear();
    const QList<QGraphicsItem *> all = annotationItems();
    for (QGraphicsItem *item : all) {
        removeItem(item);
        delete item;
    }
    pixmapLayer = nullptr;
    currentItem = nullptr;
}

void PaintWidget::removeAllAnnotations()
{
    if (deleteOnRelease)
        endRemoveGesture();
    currentItem = nullptr;
    const QList<QGraphicsItem *> all = annotationItems();
    if (!all.isEmpty())
        history.push(new RemoveItemsCommand(this, all, QStringLiteral("Clear")));
}

QList<QGraphicsItem *> PaintWidget::annotationItems() const
{
    QList<QGraphicsItem *> annotations;
    const QList<QGraphicsItem *> all = items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        // Children go with their parents; the background stays.
        if (item != backgroundItem && !item->parentItem())
            annotations << item;
    }
    return annotations;
}

void PaintWidget::addAnnotation(QGraphicsItem *item)
{
    if (item->scene() == this)
        return;
    if (item->zValue() == 0)
        item->setZValue(++m_topZ);
    addItem(item);
    if (auto *layer = dynamic_cast<Pixmap *>(item))
        pixmapLayer = layer;
}

void PaintWidget::takeAnnotation(QGraphicsItem *item)
{
    if (item->scene() == this)
        removeItem(item);
    if (item == pixmapLayer)
        pixmapLayer = nullptr;
    if (currentItem && dynamic_cast<Shape *>(item) == currentItem)
        currentItem = nullptr; // the history may destroy it later
}

bool PaintWidget::gestureInProgress() const
{
    return deleteOnRelease || (currentItem && !buttonReleased);
}

void PaintWidget::undo()
{
    if (!gestureInProgress())
        history.undo();
}

void PaintWidget::redo()
{
    if (!gestureInProgress())
        history.redo();
}

void PaintWidget::setCurrentShape(Shape::Code s)
{
    *currentCode = s;
}

void PaintWidget::setpaintwidget_pen(int w)
{
    penCommand(w, currentPen);
}

void PaintWidget::setpaintwidget_opacity(int v)
{
    if (v >= 1 && v <= 100)
        *currentOpacity = v / 100.0;
}

bool PaintWidget::insideStrict(const QPointF &p) const
{
    const QRectF r = sceneRect();
    return r.x() < p.x() && p.x() < r.x() + r.width() && r.y() < p.y()
        && p.y() < r.y() + r.height();
}

bool PaintWidget::insideWithMargin(const QPointF &p) const
{
    const QRectF r = sceneRect();
    const int w = currentPen->width();
    return p.x() - w > r.x() && p.x() + w < r.x() + r.width() && p.y() - w > r.y()
        && p.y() + w < r.y() + r.height();
}

bool PaintWidget::passesPressTest(const QPointF &p) const
{
    return m_variant == Comparison ? insideWithMargin(p) : insideStrict(p);
}

bool PaintWidget::passesMoveTest(const QPointF &p) const
{
    return m_variant == Viewer ? insideWithMargin(p) : insideStrict(p);
}

Shape *PaintWidget::createItem(Shape::Code code)
{
    const QPen pen = *currentPen;
    switch (code) {
    case Shape::PenLine: return new Line(pen);
    case Shape::PenCurve: return new PathLine(pen);
    case Shape::PenFluorescence: return new FluosPathLine(pen);
    case Shape::PenRect: return new Rect(pen, fillShapes);
    case Shape::PenEllipse: return new Eclipse(pen, fillShapes);
    case Shape::PenTriangle: {
        auto *t = new Triangle(pen, fillShapes);
        t->clampRect = sceneRect();
        return t;
    }
    case Shape::PenArrow: {
        auto *a = new Arrow(pen);
        a->clampRect = sceneRect();
        return a;
    }
    default: return nullptr;
    }
}

void PaintWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!drawEnabled || !passesPressTest(event->scenePos())) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }

    const Shape::Code code = *currentCode;
    if (Shape *item = createItem(code)) {
        auto *graphic = dynamic_cast<QGraphicsItem *>(item);
        graphic->setOpacity(*currentOpacity);
        currentItem = item;
        addAnnotation(graphic);
    } else if (code == Shape::PenEraser) {
        currentItem = pixmapLayer;
        if (pixmapLayer)
            pixmapLayer->beginPass();
        if (pixmapLayer && m_variant == Viewer)
            pixmapLayer->eraserRadius = eraserRadius;
    } else if (code == Shape::PenRemove) {
        if (deleteOnRelease) // a second press before the release: finish the first
            endRemoveGesture();
        currentItem = new Delitem(this, backgroundItem);
        deleteOnRelease = true;
    } else {
        // An unknown tool (a corrupt stored shape) draws nothing; the last item may
        // already be gone, so it must not be restarted.
        currentItem = nullptr;
    }

    if (currentItem) {
        currentItem->startDraw(event);
        buttonReleased = false;
    }
    QGraphicsScene::mousePressEvent(event);
}

void PaintWidget::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Positions outside the area are skipped, not clipped: the next accepted one joins
    // the last accepted one.
    if (passesMoveTest(event->scenePos()) && currentItem && !buttonReleased)
        currentItem->drawTo(event);
    QGraphicsScene::mouseMoveEvent(event);
}

void PaintWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!buttonReleased && !deleteOnRelease)
        finishItem();
    buttonReleased = true;
    if (deleteOnRelease)
        endRemoveGesture();
    QGraphicsScene::mouseReleaseEvent(event);
}

void PaintWidget::finishItem()
{
    if (!currentItem)
        return;
    if (currentItem == pixmapLayer) {
        const Pixmap::Pass pass = pixmapLayer->endPass();
        if (pass.changed())
            history.push(new ErasePassCommand(pixmapLayer, pass.at, pass.before, pass.after));
        return;
    }
    currentItem->finishDraw();
    auto *graphic = dynamic_cast<QGraphicsItem *>(currentItem);
    if (!graphic)
        return;
    history.push(new AddItemCommand(this, graphic));
    // A finished item no longer changes: its pixels are kept per view, so a live picture
    // repainting every frame only draws them, however long the stroke. Drawn into its own
    // pixels first, an item looks the same, except a filled shape at partial opacity,
    // whose outline Qt blends over its fill: that one paints anew each time.
    auto *shape = dynamic_cast<QAbstractGraphicsShapeItem *>(graphic);
    if (shape && shape->brush().style() != Qt::NoBrush && graphic->opacity() < 1)
        return;
    graphic->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void PaintWidget::endRemoveGesture()
{
    auto *remover = static_cast<Delitem *>(currentItem);
    QGraphicsItem *removed = remover ? remover->removedItem() : nullptr;
    delete remover;
    currentItem = nullptr;
    deleteOnRelease = false;
    // The removed item is out of the scene: the history's step keeps it for an undo.
    if (removed)
        history.push(new RemoveItemsCommand(this, {removed}, QStringLiteral("Remove")));
}
