#pragma once

#include "penpresets.h"
#include "shape.h"
#include "toolcursors.h"

#include <QColor>
#include <QObject>
#include <functional>
#include <memory>

class PaintWidget;
class QGraphicsView;
class QWinPenStyle;
class QWinPenWidth;
class QWinSetOpacity;
class QWinSetShape;

// The tool logic both annotation hosts share: the comparison tool's draw_widget and the
// viewer's main window. It owns the four pickers, the cursors, currentTool and the pen
// presets, and performs every tool operation on a PaintWidget shown in a QGraphicsView.
// The hosts own their buttons and slots; each slot is one call in here, and each host
// shows the results through the signals below.
//
// Differences between the hosts follow the scene's variant: a Viewer scene cycles the
// eraser size on repeated eraser clicks, and a scene with a background item (the live
// picture) keeps that item out of flattening and clearing.
//
// The scene and the view must outlive this object. Presets are read by loadPresets()
// and written by savePresets(); the host calls them when it is built and destroyed.
class AnnotationTools : public QObject
{
    Q_OBJECT

public:
    // Values of currentTool() besides the pens 1 … 4.
    enum Tool { EraserTool = 5, RemoveTool = 7 };
    // The selection marks a host shows on its buttons.
    enum Mark { NoMark = 0, Pen1Mark, Pen2Mark, Pen3Mark, Pen4Mark, MoveMark };

    AnnotationTools(PaintWidget *scene, QGraphicsView *view, QObject *parent = nullptr);
    ~AnnotationTools() override;

    int currentTool() const { return m_currentTool; }
    // 0, 1, 2 for eraser radius 10, 20, 40 (viewer only).
    int eraserStep() const { return m_eraserStep; }

    // Tool operations, one per host slot.
    void selectPen(int pen);            // drawpen1 … drawpen4
    void selectRemove();                // DelItemTriggered
    void selectEraser();                // pixmapTriggered
    void selectHand();                  // handleMoveTriggered (viewer)
    void clear();                       // SceneClearTriggered
    void toggleFill();                  // BrushTriggered
    void openWidthPicker();             // PenWidthTriggered
    void openStylePicker();             // PenStyleTriggered
    void openOpacityPicker();           // Setting_Opacity
    void openShapePicker();             // Setting_Shape
    void chooseColour();                // PenColorTriggered
    void shapeChanged(Shape::Code code);      // ShapeChanged: shows the pen selected
    void initShapeChanged(Shape::Code code);  // initShapeChanged: shows it normal

    // Replaces every annotation item by one Pixmap layer of their pixels, rendered at
    // the background item's size (or the view's when there is none) without the
    // background item, which stays in the scene beneath the layer.
    void flatten();

    void loadPresets();
    void savePresets() const;

    // Asks the user for a colour, starting from the given one; an invalid colour means
    // the user cancelled. Tests answer it themselves.
    std::function<QColor(const QColor &initial)> askColour;

    const ToolCursors &cursors() const { return m_cursors; }
    QWinPenWidth *widthPicker() const { return m_width.get(); }
    QWinPenStyle *stylePicker() const { return m_style.get(); }
    QWinSetOpacity *opacityPicker() const { return m_opacity.get(); }
    QWinSetShape *shapePicker() const { return m_shape.get(); }

signals:
    // Connected to the scene's setCurrentShape; hosts pass it on as their own signal.
    void changeCurrentShape(Shape::Code newShape);
    // Which button shows as selected: a pen, the Move button, or none.
    void selectionMarked(int mark);
    // Pen 1 … 3 now draws this shape; selected tells a two-icon host which icon to show.
    void penShapeIcon(int pen, Shape::Code code, bool selected);
    void fillChanged(bool filling);
    // The viewer's eraser size step changed (0, 1, 2).
    void eraserSizeChanged(int step);

private:
    bool penToolActive() const { return m_currentTool <= 4; }
    bool shapeToolActive() const { return m_currentTool <= 3; }
    void enterDrawingMode(const QCursor &cursor);
    void showPickerAtCursor(QWidget *picker);
    void cycleEraserSize();
    void showShapeIcon(Shape::Code code, bool selected);

    PaintWidget *m_scene;
    QGraphicsView *m_view;
    PenPresets m_presets;
    ToolCursors m_cursors;
    std::unique_ptr<QWinPenWidth> m_width;
    std::unique_ptr<QWinPenStyle> m_style;
    std::unique_ptr<QWinSetOpacity> m_opacity;
    std::unique_ptr<QWinSetShape> m_shape;
    int m_currentTool = 1;
    int m_eraserStep = 0;
};
