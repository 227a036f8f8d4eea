#include "aidcamwidget.h"

#include "annotation/paintwidget.h"
#include "cameraentry.h"
#include "capture/camerareturn.h"
#include "capture/disconnectednotice.h"
#include "capture/opencvvideoitem.h"
#include "platform/video/devicewatcher.h"
#include "panelplacement.h"
#include "pgraphicsview.h"
#include "shared/settingsstore.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace {
const int ViewWidth = 320;
const int ButtonSize = 32;
// The picture's height at a width of 320 when no camera could be opened: the scene is
// empty and has no proportions to go by.
const double NoPictureHeight = 240;

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

AidCamWidget::AidCamWidget(QString name, int mainIndex, QWidget *parent)
    : AidCamWidget(std::move(name), mainIndex, warningBox, parent)
{
}

AidCamWidget::AidCamWidget(QString name, int mainIndex, ViewerWarning warning, QWidget *parent)
    : QWidget(parent)
    , m_warning(std::move(warning))
    , m_fitPicture(QStringLiteral("./images/FitScreen_Normal.png"))
    , m_leftPicture(QStringLiteral("./images/LeftRotate_Normal.png"))
    , m_rightPicture(QStringLiteral("./images/RightRotate_Normal.png"))
    , m_exchangePicture(QStringLiteral("./images/exchange.png"))
    , name(std::move(name))
{
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(100, 100, 500, 500); // until the picture's size is known
    createScene();
    createButtons();
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    setWindowTitle(QStringLiteral("    "));
    layOut(); // without a picture, until the camera is open
    const int device = chooseDevice(mainIndex);
    if (device >= 0)
        openAside(device);
    else
        showPicture();
}

AidCamWidget::~AidCamWidget()
{
    if (m_opener.joinable())
        m_opener.join();
    m_return.reset();
    // The item is not the scene's to delete: it leaves the scene and closes its camera.
    delete videoItem;
}

void AidCamWidget::closeCamera()
{
    m_closed = true;
    if (m_opener.joinable())
        m_opener.join();
    if (m_return)
        m_return->forget();
    videoItem->camera.closeCamera();
}

void AidCamWidget::followDevices(video::DeviceWatcher *watcher)
{
    m_watcher = watcher;
    if (m_return)
        connect(watcher, &video::DeviceWatcher::deviceArrived, m_return.get(), &CameraReturn::deviceArrived);
}

void AidCamWidget::followCamera()
{
    m_return = std::make_unique<CameraReturn>(videoItem->camera);
    connect(m_return.get(), &CameraReturn::cameraBack, m_lostNotice, &QWidget::hide);
    if (m_watcher)
        followDevices(m_watcher);
}

QLabel *AidCamWidget::lostNotice() const
{
    return m_lostNotice;
}

void AidCamWidget::createScene()
{
    videoItem = new OpenCVVideoItem(CaptureVariant::Viewer);
    // Beside the main camera: on a shared USB bus it may have to take a lower rate or size.
    videoItem->camera.bandwidthFallback = true;
    // Dropped while the main picture goes on: closed aside (the main window waits for
    // it at its end).
    videoItem->camera.closeAside = true;
    scene = new PaintWidget(this, PaintWidget::Viewer);
    view = new PGraphicsView(scene, this);
    videoItem->scene = scene;
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lostNotice = new DisconnectedNotice(view, 9, 8);
    // The loss is reported on the capture worker.
    connect(&videoItem->camera, &CCameraDS::cameraStopped, m_lostNotice, &DisconnectedNotice::showOverPicture,
            Qt::QueuedConnection);
}

int AidCamWidget::chooseDevice(int mainIndex)
{
    // One listing for the choice and the open, whatever is plugged in meanwhile.
    CCameraDS &camera = videoItem->camera;
    camera.refreshDevices();
    const QVector<video::DeviceInfo> &devices = camera.devices();
    const int listed = cameraEntryIndex(name);
    int candidate = -1;
    if (listed >= 0 && listed < devices.size() && devices[listed].friendlyName == name.left(name.size() - 3))
        candidate = listed;
    if (candidate >= 0 && candidate == mainIndex) {
        m_warning(this, QStringLiteral("Erro!"), QStringLiteral("Conflict,Searching for another Camera!"));
        candidate = -1;
    }
    for (int i = 0; candidate < 0 && i < devices.size(); ++i)
        if (i != mainIndex)
            candidate = i;
    if (candidate < 0)
        m_warning(this, QStringLiteral("错误!"), QStringLiteral("查找设备失败!"));
    return candidate;
}

void AidCamWidget::openAside(int index)
{
    m_opener = std::thread([this, index] {
        CCameraDS &camera = videoItem->camera;
        const bool ok = camera.openCamera(index, 640, 480);
        if (ok) {
            int w = 0, h = 0;
            camera.resolutionAt(0, w, h);
            camera.setResolution(w, h);
        } else {
            camera.closeCamera();
        }
        // Dropped with the window when it goes first: its destructor joins this thread.
        QMetaObject::invokeMethod(this, [this, index, ok] { opened(index, ok); }, Qt::QueuedConnection);
    });
}

void AidCamWidget::opened(int index, bool ok)
{
    if (m_opener.joinable())
        m_opener.join();
    if (m_closed)
        return; // replaced meanwhile
    if (!ok) {
        m_warning(this, QStringLiteral("Error!"), QStringLiteral("Open Secondary Camera Error!"));
    } else {
        videoItem->cameraStarted();
        followCamera();
        QSettings settings(latin1(SettingsStore::Organisation), latin1(SettingsStore::ViewerApplication));
        settings.setValue(latin1(SettingsStore::AidCamIndexKey), index);
        settings.setValue(latin1(SettingsStore::AidCamNameKey),
                          videoItem->camera.devices().at(index).friendlyName);
    }
    showPicture();
}

void AidCamWidget::showPicture()
{
    scene->addItem(videoItem);
    scene->setBackgroundItem(videoItem);
    layOut();
    FitBestView();
}

QPushButton *AidCamWidget::iconButton(const QPixmap &picture, int x, void (AidCamWidget::*clicked)())
{
    auto *button = new QPushButton(this);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(ButtonSize, ButtonSize));
    button->setFocusPolicy(Qt::NoFocus);
    button->move(x, 0); // the row's height is known after the open
    button->resize(ButtonSize, ButtonSize);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
}

void AidCamWidget::createButtons()
{
    m_fit = iconButton(m_fitPicture, 112, &AidCamWidget::FitBestView);
    m_left = iconButton(m_leftPicture, 144, &AidCamWidget::rotateLeft);
    m_right = iconButton(m_rightPicture, 176, &AidCamWidget::rotateRight);
    m_exchange = iconButton(m_exchangePicture, 240, &AidCamWidget::camExchange);
}

void AidCamWidget::layOut()
{
    // The scene is as large as the capture now: the picture's height at the window's width.
    const QSizeF capture = scene->sceneRect().size();
    const double picture = capture.width() > 0 && capture.height() > 0
                               ? ViewWidth / capture.width() * capture.height()
                               : NoPictureHeight;
    const int rows = int(picture);
    view->setGeometry(0, 0, ViewWidth, rows);
    setGeometry(PanelPlacement::aidCamWindow(QGuiApplication::primaryScreen()->availableGeometry(), picture));
    for (QPushButton *button : {m_fit, m_left, m_right, m_exchange})
        button->move(button->x(), rows);
}

void AidCamWidget::FitBestView()
{
    const QSizeF s = scene->sceneRect().size();
    if (s.width() <= 0 || s.height() <= 0)
        return; // no picture: nothing to fit
    const double b = s.height() * ViewWidth / s.width();
    const bool across = view->angle == 90 || view->angle == 270;
    const QSizeF target = across ? QSizeF(b, ViewWidth) : QSizeF(ViewWidth, b);
    view->xscale = view->yscale = qMin(target.width() / s.width(), target.height() / s.height());
    view->rebuildTransform();
}

void AidCamWidget::rotateLeft()
{
    view->angle -= 90;
    if (view->angle < 0)
        view->angle += 360;
    view->rebuildTransform();
    FitBestView();
}

void AidCamWidget::rotateRight()
{
    view->angle += 90;
    if (view->angle > 360) // 360 itself stays
        view->angle -= 360;
    view->rebuildTransform();
    FitBestView();
}

void AidCamWidget::camExchange()
{
    // Without a picture there is nothing to swap: the main camera would be closed for a
    // device that does not open.
    if (!isOpening() && videoItem->camera.isRunning())
        emit tocamExchange(videoItem->camera.currentIndex);
}
