#include "opencvvideoitem.h"

#include "annotation/paintwidget.h"

#include <QPainter>

OpenCVVideoItem::OpenCVVideoItem(CaptureVariant variant, QGraphicsItem *parent)
    : QAbstractVideoSurface(nullptr)
    , QGraphicsItem(parent)
    , camera(variant)
{
}

OpenCVVideoItem::~OpenCVVideoItem()
{
    // Stop the worker before the members it reaches go.
    camera.closeCamera();
}

QList<QVideoFrame::PixelFormat> OpenCVVideoItem::supportedPixelFormats(
    QAbstractVideoBuffer::HandleType handleType) const
{
    if (handleType != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32,
            QVideoFrame::Format_ARGB32_Premultiplied, QVideoFrame::Format_RGB565,
            QVideoFrame::Format_RGB555};
}

bool OpenCVVideoItem::present(const QVideoFrame &frame)
{
    Q_UNUSED(frame);
    if (!QAbstractVideoSurface::isActive())
        setError(StoppedError);
    return false;
}

void OpenCVVideoItem::stop()
{
    m_currentFrame = QVideoFrame();
    QAbstractVideoSurface::stop();
}

bool OpenCVVideoItem::startCamera(int index, int width, int height)
{
    if (!camera.openCamera(index, width, height)) {
        camera.closeCamera();
        return false;
    }
    cameraStarted();
    return true;
}

void OpenCVVideoItem::cameraStarted()
{
    prepareGeometryChange(); // the bounding rectangle follows the capture size
    if (!m_connected) {
        // Emitted on the capture worker: delivered queued to this GUI-thread object.
        connect(&camera.session(), &DSCameraSession::frame_in, this, &OpenCVVideoItem::getImage);
        m_connected = true;
    }
}

void OpenCVVideoItem::setDoubleSize(bool doubled)
{
    if (camera.session().doubleSize == doubled)
        return;
    prepareGeometryChange();
    camera.session().doubleSize = doubled;
}

void OpenCVVideoItem::getImage()
{
    const bool viewer = camera.variant() == CaptureVariant::Viewer;
    const DSCameraSession::Frame frame = camera.session().newestFrame();
    if (frame.image.isNull())
        return;
    const QSize shown = frame.displaySize();
    if (scene && !m_sceneRectSet) {
        // Until now the scene's rectangle only grew with its items: this item's bounds,
        // but also any stroke reaching past the picture's edge. Fix it at the frame size,
        // so such a stroke never reads as a change of frame size and wipes the drawing.
        m_sceneRectSet = true;
        if (boundingRect().size() == QSizeF(shown))
            scene->setSceneRect(0, 0, shown.width(), shown.height());
    }
    if (scene && scene->sceneRect().size() != QSizeF(shown)) {
        // A new frame size: the annotations belong to the old picture.
        if (scene->items().size() > 1)
            scene->clearAnnotations();
        prepareGeometryChange(); // doubleSize or the capture size moved the bounds
        scene->setSceneRect(0, 0, shown.width(), shown.height());
        emit frame_in_newScene();
    }
    if (viewer)
        paintSlot = uchar(frame.slot + 1); // the slot of this very frame
    m_frame = frame;
    update();
}

QRectF OpenCVVideoItem::boundingRect() const
{
    const int factor =
        camera.variant() == CaptureVariant::Viewer && camera.session().doubleSize ? 2 : 1;
    return QRectF(0, 0, factor * camera.width(), factor * camera.height());
}

void OpenCVVideoItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
                            QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (m_frame.image.isNull())
        return;
    const QRectF target = frameRect();
    if (m_blanked) {
        painter->fillRect(target, Qt::black);
        return;
    }
    const bool turned = m_mirrored || m_flipped;
    if (turned) {
        painter->save();
        painter->translate(target.center());
        painter->scale(m_mirrored ? -1 : 1, m_flipped ? -1 : 1);
        painter->translate(-target.center());
    }
    if (target.size() == QSizeF(m_frame.image.size())) {
        painter->drawImage(target.topLeft(), m_frame.image);
    } else {
        const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(target, m_frame.image);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    if (turned)
        painter->restore();
}

QRectF OpenCVVideoItem::frameRect() const
{
    // One pixel up and to the left of the item origin. A doubled frame is stretched
    // when painted, nearest pixel, rather than built at four times the pixels every frame.
    return QRectF(QPointF(-1, -1), QSizeF(m_frame.displaySize()));
}

bool OpenCVVideoItem::plainFrame(QImage *image, QRectF *target) const
{
    if (m_frame.image.isNull() || m_blanked || m_mirrored || m_flipped)
        return false;
    *image = m_frame.image;
    *target = frameRect();
    return true;
}

void OpenCVVideoItem::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void OpenCVVideoItem::setBlanked(bool blanked)
{
    m_blanked = blanked;
    update();
}

void OpenCVVideoItem::setFlipped(bool flipped)
{
    m_flipped = flipped;
    update();
}
