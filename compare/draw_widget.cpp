/*
 * Builds the button column and the drawing view, and translates between buttons and
 * AnnotationTools. A click runs a slot that only asks the tools for something; pen marks, pen
 * icons and the fill icon change when the tools signal back. The host's geometry is stored in
 * layoutToolBar(), and applyGeometry() derives the widget's real size from it and the canvas
 * state, so opening and closing never loses the full size.
 */
#include "draw_widget.h"

#include "annotation/annotationtools.h"
#include "annotation/historykeys.h"
#include "annotation/paintwidget.h"
#include "annotation/toolicons.h"

#include <QGraphicsView>
#include <QVariant>
#include <QPushButton>

namespace {
// Row b of the table describes the button with enum value b, so rows and draw_widget::Button must
// keep the same order: FillButton is 8, and row 8 is "Fill".
struct ButtonEntry
{
    int offset; // from the column top
    const char *toolTip;
    const char *icon;
    void (draw_widget::*clicked)();
};

// The column spans 512 pixels; the slot at 32 stays empty.
const ButtonEntry Buttons[draw_widget::ButtonCount] = {
    {0, "Desktop/Note", "./images/Desktop.png", &draw_widget::desktop_canvas},
    {64, "Pen1", "./images/PenLine_Normal.png", &draw_widget::drawpen1},
    {96, "Pen2", "./images/PenArrow_Normal.png", &draw_widget::drawpen2},
    {128, "Pen3", "./images/PenCurve_Normal.png", &draw_widget::drawpen3},
    {160, "Fluorescence", "./images/Flash_Normal.png", &draw_widget::drawpen4},
    {192, "Eraser", "./images/Eraser_Normal.png", &draw_widget::pixmapTriggered},
    {224, "Clear", "./images/Delete_Normal.png", &draw_widget::SceneClearTriggered},
    {256, "Remove", "./images/PenDel_Normal.png", &draw_widget::DelItemTriggered},
    {288, "Fill", "./images/Brush_no.png", &draw_widget::BrushTriggered},
    {320, "Width", "./images/LineWidth_Normal.png", &draw_widget::PenWidthTriggered},
    {352, "Style", "./images/LineType_Normal.png", &draw_widget::PenStyleTriggered},
    {384, "Color", "./images/Color_Normal.png", &draw_widget::PenColorTriggered},
    {416, "Opacity", "./images/Transparent_Normal.png", &draw_widget::Setting_Opacity},
    {448, "Shape", "./images/Shape_Normal.png", &draw_widget::Setting_Shape},
    {480, "Save", "./images/Save_Normal.png", &draw_widget::saveRequested},
};

// The view begins right of the strip, so a widget narrowed to 32 pixels shows none of it.
const int StripWidth = 32;
const int ViewLeft = 34;

bool isToolButton(int b)
{
    return b != draw_widget::CanvasButton && b != draw_widget::SaveButton;
}

// Relies on the four pen values being consecutive in the enum, as do markSelection() and
// showPenShape().
bool isPenButton(int b)
{
    return b >= draw_widget::Pen1Button && b <= draw_widget::Pen4Button;
}

// Sets the picture and remembers its file, so the shown icon can be told by name.
void setIconFile(QPushButton *button, const QString &file)
{
    button->setIcon(QIcon(file));
    button->setProperty("iconFile", file);
}
} // namespace

draw_widget::draw_widget(QWidget *parent)
    : QWidget(parent)
    , m_scene(new PaintWidget(this, PaintWidget::Comparison))
    , m_view(new QGraphicsView(m_scene.get(), this))
    , m_tools(new AnnotationTools(m_scene.get(), m_view))
{
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent;border:0px"));
    createButtons();
    connectTools();
    // Buttons and connections exist by now, so any signal sent while presets load finds its
    // receiver.
    m_tools->loadPresets();
    new HistoryKeys(m_scene.get(), this);
    for (int b = 0; b < ButtonCount; ++b)
        m_buttons[b]->setVisible(!isToolButton(b)); // the canvas starts closed
}

draw_widget::~draw_widget()
{
    m_tools->savePresets();
    // The view is a child widget, deleted by the QWidget base after the members are gone, so it
    // lets go of the scene before m_scene destroys it.
    m_view->setScene(nullptr);
}

void draw_widget::createButtons()
{
    for (int b = 0; b < ButtonCount; ++b) {
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setIconSize(QSize(32, 32));
        button->setToolTip(QString::fromLocal8Bit(Buttons[b].toolTip));
        button->setToolTipDuration(3000);
        button->setCheckable(isPenButton(b));
        setIconFile(button, QString::fromLatin1(Buttons[b].icon));
        connect(button, &QPushButton::clicked, this, Buttons[b].clicked);
        m_buttons[b] = button;
    }
}

void draw_widget::connectTools()
{
    AnnotationTools *tools = m_tools.get();
    connect(tools, &AnnotationTools::changeCurrentShape, this, &draw_widget::changeCurrentShape);
    connect(tools, &AnnotationTools::selectionMarked, this, &draw_widget::markSelection);
    connect(tools, &AnnotationTools::penShapeIcon, this,
            [this](int pen, Shape::Code code, bool) { showPenShape(pen, code); });
    connect(tools, &AnnotationTools::fillChanged, this, &draw_widget::showFill);
}

int draw_widget::currentTool() const
{
    return m_tools->currentTool();
}

void draw_widget::layoutToolBar()
{
    // Must run after the host has set the full geometry: applyGeometry() below narrows the widget
    // while the canvas is closed, and a repeated call without a new geometry would record the
    // strip's width as the full one.
    m_geometry = geometry();
    const int h = m_geometry.height();
    m_view->setGeometry(ViewLeft, 0, m_geometry.width() - ViewLeft, h);
    // The scene gets the view's exact size, so one scene unit is one pixel. A host width of 1280
    // gives view and scene a width of 1246.
    m_scene->setSceneRect(0, 0, m_view->width(), m_view->height());

    // Centre the column; on a short bar end it 32 pixels above the bottom instead.
    int top = (h - 512) / 2;
    // A height of 720 gives a top of 104. A height of 600 would give 44, so the top becomes 56 and
    // the column ends at 568.
    if (top < 48)
        top = h - 544;
    for (int b = 0; b < ButtonCount; ++b)
        m_buttons[b]->setGeometry(0, top + Buttons[b].offset, 32, 32);
    applyGeometry();
}

void draw_widget::applyGeometry()
{
    QRect g = m_geometry;
    // Only the width shrinks; position and height stay the host's, and m_geometry itself is left
    // unchanged for the next opening.
    if (!m_canvasOpen)
        g.setWidth(StripWidth);
    setGeometry(g);
}

void draw_widget::desktop_canvas()
{
    // The flag flips first, because the icon, the geometry and the visibility of the tool buttons
    // are all derived from it.
    m_canvasOpen = !m_canvasOpen;
    setIconFile(m_buttons[CanvasButton], m_canvasOpen ? QStringLiteral("./images/Canvas.png")
                                                      : QStringLiteral("./images/Desktop.png"));
    applyGeometry();
    // Drawing state and strokes stay as they are; they reappear with the canvas.
    for (int b = 0; b < ButtonCount; ++b)
        if (isToolButton(b))
            m_buttons[b]->setVisible(m_canvasOpen);
}

void draw_widget::markSelection(int mark)
{
    // Leaves at most one pen checked; a mark outside 1 to 4 unchecks all of them.
    for (int pen = 1; pen <= 4; ++pen)
        m_buttons[Pen1Button + pen - 1]->setChecked(pen == mark);
}

void draw_widget::showPenShape(int pen, Shape::Code code)
{
    // Pens count from 1, so pen 3 lands on Pen3Button.
    setIconFile(m_buttons[Pen1Button + pen - 1], ToolIcons::shapeIcon(code));
}

void draw_widget::showFill(bool filling)
{
    setIconFile(m_buttons[FillButton], filling ? QStringLiteral("./images/Brush_yes.png")
                                               : QStringLiteral("./images/Brush_no.png"));
}

void draw_widget::drawpen1() { m_tools->selectPen(1); }
void draw_widget::drawpen2() { m_tools->selectPen(2); }
void draw_widget::drawpen3() { m_tools->selectPen(3); }
void draw_widget::drawpen4() { m_tools->selectPen(4); }
void draw_widget::pixmapTriggered() { m_tools->selectEraser(); }
void draw_widget::SceneClearTriggered() { m_tools->clear(); }
void draw_widget::DelItemTriggered() { m_tools->selectRemove(); }
void draw_widget::BrushTriggered() { m_tools->toggleFill(); }
void draw_widget::PenWidthTriggered() { m_tools->openWidthPicker(); }
void draw_widget::PenStyleTriggered() { m_tools->openStylePicker(); }
void draw_widget::PenColorTriggered() { m_tools->chooseColour(); }
void draw_widget::ShapeChanged(Shape::Code newShape) { m_tools->shapeChanged(newShape); }
void draw_widget::Setting_Opacity() { m_tools->openOpacityPicker(); }
void draw_widget::Setting_Shape() { m_tools->openShapePicker(); }
