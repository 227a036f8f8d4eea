#pragma once

#include <QWidget>

#include <functional>

class CameraReturn;
class DisconnectedNotice;
class OpenCVVideoItem;
class PaintWidget;
class PGraphicsView;
class QLabel;
namespace video {
class DeviceWatcher;
}

// The fast-capture window: a small always-on-top live picture of the document camera at
// one sixth of its size, in the bottom-right region of the desktop, and the source of
// drags that carry the frame out. No buttons, menus, drawing or settings. A camera that
// goes away leaves its last picture with a notice over it, and comes back by itself
// (CameraReturn) when it returns.
class tessle : public QWidget
{
    Q_OBJECT

public:
    // How the window tells the user that no camera was found.
    using Warning = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

    // Warns with a message box.
    tessle();
    // Warns through `warning` instead, so tests are not held by a modal box.
    explicit tessle(Warning warning);
    ~tessle() override;

    OpenCVVideoItem *videoItem = nullptr;
    PaintWidget *scene = nullptr;
    PGraphicsView *view = nullptr;
    // The notice over the last picture while the camera is gone.
    QLabel *lostNotice() const;
    CameraReturn *cameraReturn() const { return m_return; }

private:
    // Chooses among the cameras of this window's list and runs the choice at the size of
    // its first capability; warns when there is none.
    void startCamera(const Warning &warning);
    // Size, place and view scale from the scene rectangle, once.
    void applyGeometry();
    void followCamera();

    video::DeviceWatcher *m_deviceWatcher = nullptr;
    DisconnectedNotice *m_lostNotice = nullptr;
    CameraReturn *m_return = nullptr; // destroyed before the camera
};
