#include "annotationtools.h"

#include "additemcommand.h"
#include "paintwidget.h"
#include "pixmap.h"
#include "qwinpenstyle.h"
#include "qwinpenwidth.h"
#include "qwinsetopacity.h"
#include "qwinsetshape.h"
#include "removeitemscommand.h"
#include "toolicons.h"

#include "shared/settingsstore.h"

#include <QColorDialog>
#include <QGraphicsView>
#include <QPainter>

namespace {
const char *applicationOf(PaintWidget::Variant variant)
{
    return variant == PaintWidget::Viewer ? SettingsStore::ViewerApplication
                                          : SettingsStore::ComparisonApplication;
}

// The eraser radius of each size step; repeated eraser clicks in the viewer cycle them.
const int EraserRadii[] = {10, 20, 40};

QColor askColourDialog(const QColor &initial)
{
    // getColor, not getRgba: only getColor tells a cancel (invalid colour) from a choice.
    return QColorDialog::getColor(initial, nullptr, QString(), QColorDialog::ShowAlphaChannel);
}
} // namespace

AnnotationTools::AnnotationTools(PaintWidget *scene, QGraphicsView *view, QObject *parent)
    : QObject(parent)
    , askColour(askColourDialog)
    , m_scene(scene)
    , m_view(view)
    , m_presets(QString::fromLatin1(SettingsStore::Organisation),
                QString::fromLatin1(applicationOf(scene->variant())))
    , m_width(new QWinPenWidth)
    , m_style(new QWinPenStyle)
    , m_opacity(new QWinSetOpacity)
    , m_shape(new QWinSetShape)
{
    connect(this, &AnnotationTools::changeCurrentShape, m_scene, &PaintWidget::setCurrentShape);
    connect(m_width.get(), &QWinPenWidth::set_pen, m_scene, &PaintWidget::setpaintwidget_pen);
    connect(m_style.get(), &QWinPenStyle::set_pen, m_scene, &PaintWidget::setpaintwidget_pen);
    connect(m_opacity.get(), &QWinSetOpacity::set_opacity, m_scene,
            &PaintWidget::setpaintwidget_opacity);
    connect(m_shape.get(), &QWinSetShape::set_shape, m_scene, &PaintWidget::setCurrentShape);
    connect(m_shape.get(), &QWinSetShape::set_shape, this, &AnnotationTools::shapeChanged);
}

AnnotationTools::~AnnotationTools() = default;

void AnnotationTools::enterDrawingMode(const QCursor &cursor)
{
    m_view->setDragMode(QGraphicsView::NoDrag);
    // The viewport is what the pointer is over; leaving the hand-drag mode has just
    // reset its cursor.
    m_view->viewport()->setCursor(cursor);
    m_scene->drawEnabled = true;
}

void AnnotationTools::selectPen(int pen)
{
    if (pen < 1 || pen > 4)
        return;
    m_currentTool = pen;
    enterDrawingMode(m_cursors.penCursor);
    emit selectionMarked(pen);
    m_scene->selectPreset(pen - 1);
    // Pen 4 is always the fluorescent stroke, whatever its slot held.
    if (pen == 4)
        emit changeCurrentShape(Shape::PenFluorescence);
}

void AnnotationTools::selectRemove()
{
    m_currentTool = RemoveTool;
    emit selectionMarked(NoMark);
    enterDrawingMode(m_cursors.removeCursor);
    // Pen and opacity stay with the last pen; only the code goes to the tool slot.
    m_scene->selectToolSlot();
    emit changeCurrentShape(Shape::PenRemove);
}

void AnnotationTools::selectEraser()
{
    if (m_scene->variant() == PaintWidget::Viewer && m_currentTool == EraserTool)
        cycleEraserSize();
    m_currentTool = EraserTool;
    emit selectionMarked(NoMark);
    enterDrawingMode(m_cursors.eraserCursor);
    flatten();
    m_scene->selectToolSlot();
    emit changeCurrentShape(Shape::PenEraser);
}

void AnnotationTools::cycleEraserSize()
{
    m_eraserStep = (m_eraserStep + 1) % 3;
    m_scene->eraserRadius = EraserRadii[m_eraserStep];
    emit eraserSizeChanged(m_eraserStep);
}

void AnnotationTools::selectHand()
{
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    emit selectionMarked(MoveMark);
    m_scene->drawEnabled = false;
}

void AnnotationTools::flatten()
{
    const QList<QGraphicsItem *> annotations = m_scene->annotationItems();
    // A layer alone would come out as itself: keep it.
    if (annotations.size() == 1 && annotations.first() == m_scene->pixmapLayer)
        return;

    // The live picture must not end up in the layer, nor be destroyed with the strokes.
    QGraphicsItem *background = m_scene->backgroundItem;
    const bool backgroundShown = background && background->scene() == m_scene;
    if (backgroundShown)
        m_scene->removeItem(background);

    const QSize size = background ? background->boundingRect().size().toSize() : m_view->size();
    QPixmap pixels;
    if (!size.isEmpty()) {
        pixels = QPixmap(size);
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        m_scene->render(&painter); // whole scene rectangle into the whole pixmap
    }
    if (backgroundShown)
        m_scene->addItem(background);

    auto *layer = new Pixmap;
    layer->setPixmap(pixels);
    if (annotations.isEmpty()) {
        // Nothing was drawn: an empty layer to erase in, no step of the history.
        m_scene->addAnnotation(layer);
        return;
    }
    // One step: the items (the old layer among them) out, the new layer in.
    auto *step = new HistoryCommand(QStringLiteral("Flatten"));
    new RemoveItemsCommand(m_scene, annotations, QStringLiteral("Flatten"), step);
    new AddItemCommand(m_scene, layer, step);
    m_scene->history.push(step);
}

void AnnotationTools::clear()
{
    m_scene->removeAllAnnotations();
}

void AnnotationTools::toggleFill()
{
    if (!shapeToolActive())
        return;
    m_scene->fillShapes = !m_scene->fillShapes;
    emit fillChanged(m_scene->fillShapes);
}

void AnnotationTools::showPickerAtCursor(QWidget *picker)
{
    picker->move(QCursor::pos());
    picker->show();
}

void AnnotationTools::openWidthPicker()
{
    if (!penToolActive())
        return;
    m_width->selectWidth(m_scene->currentPen->width());
    showPickerAtCursor(m_width.get());
}

void AnnotationTools::openStylePicker()
{
    if (!penToolActive())
        return;
    m_style->selectStyle(int(m_scene->currentPen->style()));
    showPickerAtCursor(m_style.get());
}

void AnnotationTools::openOpacityPicker()
{
    if (!penToolActive())
        return;
    m_opacity->setOpacityValue(*m_scene->currentOpacity);
    showPickerAtCursor(m_opacity.get());
}

void AnnotationTools::openShapePicker()
{
    if (!shapeToolActive())
        return;
    showPickerAtCursor(m_shape.get());
}

void AnnotationTools::chooseColour()
{
    if (!penToolActive())
        return;
    const QColor chosen = askColour(QColor(255, 255, 255, 255));
    if (!chosen.isValid()) // cancelled: the pen keeps its colour
        return;
    m_scene->currentPen->setColor(QColor(chosen.rgb())); // pens are always opaque
}

void AnnotationTools::shapeChanged(Shape::Code code)
{
    showShapeIcon(code, true);
}

void AnnotationTools::initShapeChanged(Shape::Code code)
{
    showShapeIcon(code, false);
}

void AnnotationTools::showShapeIcon(Shape::Code code, bool selected)
{
    if (!ToolIcons::hasShapeIcon(code) || !shapeToolActive())
        return;
    emit penShapeIcon(m_currentTool, code, selected); // pen 1, 2 or 3 here
}

void AnnotationTools::loadPresets()
{
    // The last pen whose shape was restored becomes the current tool, as if the user
    // had just given it that shape.
    for (int pen : m_presets.load(m_scene)) {
        m_currentTool = pen;
        initShapeChanged(m_scene->codes[pen - 1]);
    }
}

void AnnotationTools::savePresets() const
{
    m_presets.save(m_scene);
}
