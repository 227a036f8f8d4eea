#include "pgraphicsview.h"

#include "platform/input/inputsynthesizer.h"
#include "capture/opencvvideoitem.h"
#include "pastefallback.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace {
const QSize DragIconSize(128, 128);
} // namespace

PGraphicsView::PGraphicsView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , m_input(InputSynthesizer::create())
{
}

PGraphicsView::~PGraphicsView() = default;

void PGraphicsView::setDragRunner(DragRunner runner)
{
    m_dragRunner = std::move(runner);
}

void PGraphicsView::setInput(std::unique_ptr<InputSynthesizer> input)
{
    m_input = std::move(input);
}

void PGraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || pressed)
        return;
    pressed = true;
    pressPos = event->pos();
}

void PGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed = false;
}

void PGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if ((event->pos() - pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Before the first frame there is nothing to carry out: no drag, the clipboard stays.
    const QImage frame = newestFrame();
    if (frame.isNull())
        return;
    switch (dragOut(frame)) {
    case Qt::MoveAction:
        pressed = false;
        break;
    case Qt::IgnoreAction:
        pasteInstead();
        break;
    default: // copied: the press stays recorded until the next left release
        break;
    }
}

void PGraphicsView::pasteInstead()
{
    if (PasteFallback::reachesDropTargets()) {
        PasteFallback::run(*m_input);
    } else if (!m_toldPasteUnavailable) {
        m_toldPasteUnavailable = true;
        emit pasteUnavailable();
    }
}

QImage PGraphicsView::newestFrame() const
{
    return videoItem ? videoItem->camera.session().image() : QImage();
}

Qt::DropAction PGraphicsView::dragOut(const QImage &frame)
{
    // The drag belongs to this view; after exec Qt deletes it itself.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setImageData(frame); // the full-size frame; receivers see Qt's image formats
    drag->setMimeData(mime);

    // The clipboard holds the frame whatever the drop target does with the drag.
    const QPixmap pixmap = QPixmap::fromImage(frame);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setPixmap(pixmap);

    drag->setPixmap(pixmap.scaled(DragIconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    drag->setHotSpot(QPoint(DragIconSize.width() / 2, DragIconSize.height() / 2));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    return m_dragRunner ? m_dragRunner(drag, offered) : drag->exec(offered);
}
