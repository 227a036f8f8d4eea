#pragma once

#include "warningbox.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <thread>

class CameraReturn;
class DisconnectedNotice;
class OpenCVVideoItem;
class PaintWidget;
class PGraphicsView;
class QLabel;
class QPushButton;
namespace video {
class DeviceWatcher;
}

// The small always-on-top window of the secondary camera, near the lower right corner
// of the desktop: its own live picture, view and (never drawing) scene, with buttons to
// fit and turn the picture and to swap it with the main camera. The wheel zooms it.
//
// The camera opens on a thread of its own, so the main picture goes on meanwhile; the
// window shows the picture, sized to it, once it is open. Until then nothing on the GUI
// thread touches the camera. A camera that goes away leaves its last picture with a
// notice over it, and comes back by itself (CameraReturn) when it returns.
class AidCamWidget : public QWidget
{
    Q_OBJECT

public:
    // `name` is an entry of the settings panel's secondary-camera list; `mainIndex` the
    // device index of the main camera, which this window never opens. Warns with a box.
    AidCamWidget(QString name, int mainIndex, QWidget *parent = nullptr);
    AidCamWidget(QString name, int mainIndex, ViewerWarning warning, QWidget *parent = nullptr);
    ~AidCamWidget() override;

    OpenCVVideoItem *liveItem() const { return videoItem; }
    PaintWidget *annotationScene() const { return scene; }
    PGraphicsView *graphicsView() const { return view; }
    QPushButton *fitButton() const { return m_fit; }
    QPushButton *leftButton() const { return m_left; }
    QPushButton *rightButton() const { return m_right; }
    QPushButton *exchangeButton() const { return m_exchange; }
    const QString &entryName() const { return name; }
    // The camera is being opened.
    bool isOpening() const { return m_opener.joinable(); }
    // Closes the window's camera, once its opening is over; the window stays as it is.
    void closeCamera();
    // Arrivals of devices bring the camera back after it went away, once it was open.
    void followDevices(video::DeviceWatcher *watcher);
    // The notice over the last picture while the camera is gone.
    QLabel *lostNotice() const;
    CameraReturn *cameraReturn() const { return m_return.get(); }

signals:
    // The swap, with the device index of this window's camera.
    void tocamExchange(int aidCamIndex);

public slots:
    void FitBestView();
    void rotateLeft();
    void rotateRight();
    void camExchange();

private:
    void createScene();
    // The device to open, or -1 when there is none besides the main camera.
    int chooseDevice(int mainIndex);
    // Opens and reopens at the first listed size on m_opener; opened() follows.
    void openAside(int index);
    void opened(int index, bool ok);
    // From the open on: the camera comes back by itself when it returns.
    void followCamera();
    void showPicture();
    void createButtons();
    void layOut();
    QPushButton *iconButton(const QPixmap &picture, int x, void (AidCamWidget::*clicked)());

    ViewerWarning m_warning;
    OpenCVVideoItem *videoItem = nullptr;
    PaintWidget *scene = nullptr;
    PGraphicsView *view = nullptr;
    QPushButton *m_fit = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_right = nullptr;
    QPushButton *m_exchange = nullptr;
    QPixmap m_fitPicture;
    QPixmap m_leftPicture;
    QPixmap m_rightPicture;
    QPixmap m_exchangePicture;
    QString name;
    DisconnectedNotice *m_lostNotice = nullptr;
    video::DeviceWatcher *m_watcher = nullptr;
    // Made once the camera is open, as nothing on the GUI thread may touch it before;
    // goes before the camera's item: it waits for a search reaching the camera.
    std::unique_ptr<CameraReturn> m_return;
    std::thread m_opener;
    bool m_closed = false;
};
