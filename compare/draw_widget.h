#pragma once

#include "annotation/shape.h"

#include <QWidget>
#include <memory>

class AnnotationTools;
class PaintWidget;
class QGraphicsView;
class QPushButton;

// The comparison tool's annotation tool bar, laid over the panes: a 32-pixel column of
// buttons at the left, and beside it a transparent view on its own annotation scene.
// The canvas toggle opens the view over the panes and closes it again, shrinking the
// bar to its button strip so the panes get the mouse back.
//
// The comparison window creates it as its child, sets its geometry, calls
// layoutToolBar() and connects saveRequested() to its own save.
class draw_widget : public QWidget
{
    Q_OBJECT

public:
    enum Button {
        CanvasButton, Pen1Button, Pen2Button, Pen3Button, Pen4Button, EraserButton,
        ClearButton, RemoveButton, FillButton, WidthButton, StyleButton, ColorButton,
        OpacityButton, ShapeButton, SaveButton, ButtonCount
    };

    explicit draw_widget(QWidget *parent);
    ~draw_widget() override;

    // Lays out view, scene and buttons for the geometry the host has just set.
    void layoutToolBar();

    QPushButton *button(Button b) const { return m_buttons[b]; }
    PaintWidget *scene() const { return m_scene.get(); }
    QGraphicsView *view() const { return m_view; }
    AnnotationTools *tools() const { return m_tools.get(); }
    int currentTool() const;
    bool canvasOpen() const { return m_canvasOpen; }

signals:
    void changeCurrentShape(Shape::Code newShape);
    // The Save button was clicked; the comparison window saves itself.
    void saveRequested();

public slots:
    void desktop_canvas();
    void drawpen1();
    void drawpen2();
    void drawpen3();
    void drawpen4();
    void pixmapTriggered();
    void SceneClearTriggered();
    void DelItemTriggered();
    void BrushTriggered();
    void PenWidthTriggered();
    void PenStyleTriggered();
    void PenColorTriggered();
    void ShapeChanged(Shape::Code newShape);
    void Setting_Opacity();
    void Setting_Shape();

private:
    void createButtons();
    void connectTools();
    void markSelection(int mark);
    void showPenShape(int pen, Shape::Code code);
    void showFill(bool filling);
    void applyGeometry();

    std::unique_ptr<PaintWidget> m_scene; // no Qt parent: destroyed here
    QGraphicsView *m_view;
    std::unique_ptr<AnnotationTools> m_tools; // after the scene: goes first
    QPushButton *m_buttons[ButtonCount];
    bool m_canvasOpen = false;
    QRect m_geometry; // what the host gave us, kept while the canvas is closed
};
