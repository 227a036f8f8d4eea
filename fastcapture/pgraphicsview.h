#pragma once

#include <QGraphicsView>
#include <QPoint>

#include <functional>
#include <memory>

class InputSynthesizer;
class OpenCVVideoItem;
class PaintWidget;
class QDrag;
class QImage;

// The fast-capture window's view: shows the live picture at a pure scale and is the drag
// source. Its mouse handlers never pass events on, so the scene sees no mouse input and
// nothing can be drawn. Dragging with the left button carries the newest full-size frame
// out as image data and puts it on the clipboard; when the drop target refuses it, the
// view makes the target paste instead (PasteFallback).
class PGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    PGraphicsView(QGraphicsScene *scene, QWidget *parent);
    ~PGraphicsView() override;

    // Runs a prepared drag with the actions offered and says how it ended. The default
    // is QDrag::exec; tests answer in its place (offscreen, exec returns at once).
    using DragRunner = std::function<Qt::DropAction(QDrag *drag, Qt::DropActions offered)>;
    void setDragRunner(DragRunner runner);
    // The input the paste fallback synthesises; the platform's by default.
    void setInput(std::unique_ptr<InputSynthesizer> input);

signals:
    // A drop was refused where the paste fallback cannot reach (a Wayland session):
    // the window tells the user, once.
    void pasteUnavailable();

public:
    // The scale of the view transform, set by the window's geometry step.
    double xscale = 1.0;
    double yscale = 1.0;
    // A left press was recorded at pressPos and no left release or moved-away drag has
    // ended it yet; while set, a further press is ignored.
    bool pressed = false;
    QPoint pressPos;
    // Not owned; the window sets them. The dragged picture is the newest frame of the
    // item's session.
    PaintWidget *scene = nullptr;
    OpenCVVideoItem *videoItem = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage newestFrame() const;
    // Prepares the drag of `frame`, puts the frame on the clipboard and runs the drag.
    Qt::DropAction dragOut(const QImage &frame);

    void pasteInstead();

    DragRunner m_dragRunner;
    std::unique_ptr<InputSynthesizer> m_input;
    bool m_toldPasteUnavailable = false;
};
