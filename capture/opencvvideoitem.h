#pragma once

#include "ccamerads.h"

#include <QAbstractVideoSurface>
#include <QGraphicsItem>
#include <QVideoFrame>

class PaintWidget;

// The graphics item that shows a live camera under the annotations: it owns the camera,
// takes the newest frame of its session, paints it, and keeps the annotation scene as
// large as the frame. Lives on the GUI thread.
//
// The surface side is inert: frames arrive through the session's frame_in(), never
// through present().
class OpenCVVideoItem : public QAbstractVideoSurface, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    explicit OpenCVVideoItem(CaptureVariant variant = CaptureVariant::Viewer,
                             QGraphicsItem *parent = nullptr);
    ~OpenCVVideoItem() override;

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame &frame) override;
    void stop() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Opens the device and connects the session's frames to getImage().
    bool startCamera(int index, int width, int height);
    // The camera was opened apart (on another thread, while nothing here touched it):
    // follows its size and connects the session's frames to getImage().
    void cameraStarted();

    // Viewer: shows frames at twice their size from the next one on. The bounding
    // rectangle changes at once, so the scene learns of it even while the picture is
    // frozen and no frame comes.
    void setDoubleSize(bool doubled);

    // Paints the picture mirrored left to right and/or upside down (a camera facing the
    // teacher, a page the wrong way up): a transform of the paint, no pass over the
    // pixels. Snapshots render the item, so they keep what is shown.
    void setMirrored(bool mirrored);
    void setFlipped(bool flipped);
    bool mirrored() const { return m_mirrored; }
    bool flipped() const { return m_flipped; }
    // A black picture in place of the frame, until switched off; frames still arrive.
    void setBlanked(bool blanked);
    bool blanked() const { return m_blanked; }
    // The frame as paint() shows it without a transform of its own (not blanked, not
    // turned): the picture and the item rectangle it is stretched over. False when
    // there is none, or paint() must draw it.
    bool plainFrame(QImage *image, QRectF *target) const;

    CCameraDS camera;
    // The annotation scene; not owned; set by the owner before the camera starts.
    PaintWidget *scene = nullptr;
    // Viewer: 0 nothing to paint yet, 1 the first slot, 2 the second slot.
    uchar paintSlot = 0;

public slots:
    // Takes the newest frame, follows a change of frame size, schedules a repaint.
    void getImage();

signals:
    void frame_in_newScene();

private:
    QRectF frameRect() const;

    // The item's shallow copy of the frame it shows.
    DSCameraSession::Frame m_frame;
    QVideoFrame m_currentFrame;
    bool m_connected = false;
    bool m_sceneRectSet = false; // the scene's rectangle is explicit
    bool m_mirrored = false;
    bool m_flipped = false;
    bool m_blanked = false;
};
