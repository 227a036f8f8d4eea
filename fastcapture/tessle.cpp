#include "tessle.h"

#include "capture/cameraselection.h"
#include "capture/camerareturn.h"
#include "capture/disconnectednotice.h"
#include "platform/video/devicewatcher.h"
#include "fastcapturegeometry.h"
#include "annotation/paintwidget.h"
#include "capture/opencvvideoitem.h"
#include "pastefallback.h"
#include "pgraphicsview.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {
// Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint (0x40100). X11 has no
// fixed-size frame: the fixed size is given to the window manager as size hints.
const Qt::WindowFlags Flags = Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;
const int ProbeWidth = 640;
const int ProbeHeight = 480;

void warningBox(QWidget *parent, const QString &title, const QString &text)
{
    // A box over a window not shown yet lands in the screen's corner: centre it instead.
    QMessageBox::warning(parent && parent->isVisible() ? parent : nullptr, title, text, QMessageBox::Ok);
}
} // namespace

tessle::tessle()
    : tessle(warningBox)
{
}

tessle::tessle(Warning warning)
    : QWidget(nullptr)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("tessleClass"));
    resize(600, 400);
    setWindowFlags(Flags);

    videoItem = new OpenCVVideoItem(CaptureVariant::FastCapture);
    scene = new PaintWidget(this, PaintWidget::FastCapture);
    view = new PGraphicsView(scene, this);
    videoItem->scene = scene;
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No border: the viewport is exactly the picture at one sixth, none of it clipped.
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::black); // shown until (or without) a first frame

    // Before the camera is chosen: the simulated cameras' cables as their control says.
    m_deviceWatcher = new video::DeviceWatcher(this);
    startCamera(warning);
    followCamera();
    connect(view, &PGraphicsView::pasteUnavailable, this, [this, warning] {
        warning(this, QStringLiteral("tessle"), QString::fromLatin1(PasteFallback::UnavailableText));
    });

    scene->addItem(videoItem);
    scene->setBackgroundItem(videoItem);
    view->scene = scene;
    view->videoItem = videoItem;

    applyGeometry();
    setWindowTitle(QStringLiteral("     "));
}

tessle::~tessle()
{
    delete m_return; // waits for a search that reaches the camera
    delete videoItem; // closes the camera; leaves the scene
    delete scene;
    delete view;
}

void tessle::startCamera(const Warning &warning)
{
    const CameraChoice best = chooseCamera(videoItem->camera);
    if (!best.found()) {
        warning(this, QStringLiteral("Error!"), QStringLiteral("Find Device Error!"));
        return;
    }
    bool running = videoItem->startCamera(best.index, ProbeWidth, ProbeHeight);
    if (running) {
        int w = 0, h = 0;
        videoItem->camera.resolutionAt(0, w, h);
        running = videoItem->camera.setResolution(w, h);
    }
    // A chosen camera that does not run would leave the window black without a word.
    if (!running)
        warning(this, QStringLiteral("Error!"), QStringLiteral("Open Device Error!"));
}

void tessle::followCamera()
{
    m_lostNotice = new DisconnectedNotice(view, 8, 4);
    m_return = new CameraReturn(videoItem->camera);
    // The loss is reported on the capture worker.
    connect(&videoItem->camera, &CCameraDS::cameraStopped, m_lostNotice, &DisconnectedNotice::showOverPicture,
            Qt::QueuedConnection);
    connect(m_return, &CameraReturn::cameraBack, m_lostNotice, &QWidget::hide);
    connect(m_deviceWatcher, &video::DeviceWatcher::deviceArrived, m_return, &CameraReturn::deviceArrived);
}

QLabel *tessle::lostNotice() const
{
    return m_lostNotice;
}

void tessle::applyGeometry()
{
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    const FastCaptureGeometry g = FastCaptureGeometry::compute(scene->sceneRect().size(), available);
    view->setGeometry(g.view);
    setGeometry(g.window);
    setFixedSize(g.window.size());
    view->setTransform(QTransform::fromScale(g.xscale, g.yscale));
    view->xscale = g.xscale;
    view->yscale = g.yscale;
}
