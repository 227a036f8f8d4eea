/*
 * Builds the viewer's main window and joins its parts: button panels, live camera picture,
 * annotation scene, settings and companion windows. Button clicks arrive at slots named in the
 * tables and go on to the annotation tools, the view, the camera or another process. The camera
 * lives inside the live picture item, and whatever reopens it at run time ends in one check that
 * shows or hides the notice of a lost camera. The device kind decides which optical panel is used
 * and how it zooms. Construction and destruction follow a fixed order, because the parts hold
 * pointers to each other.
 */
#include "wtolvane.h"

#include "aidcamwidget.h"
#include "annotation/annotationtools.h"
#include "fittedtext.h"
#include "capture/cameraselection.h"
#include "capture/camerareturn.h"
#include "capture/devicecloser.h"
#include "capture/disconnectednotice.h"
#include "platform/video/devicewatcher.h"
#include "shared/messages.h"
#include "capture/opencvvideoitem.h"
#include "opticalpanel.h"
#include "annotation/paintwidget.h"
#include "panelplacement.h"
#include "viewerkeys.h"
#include "pgraphicsview.h"
#include "qmtoolbutton.h"
#include "qwinresolution.h"
#include "qwinscaleosd.h"
#include "qwinsetting.h"
#include "snapshot/snapshotfile.h"
#include "snapshotdialogs.h"
#include "viewersnapshots.h"
#include "toolpanel.h"
#include "toolprocesses/toolprocesses.h"
#include "warningbox.h"

#include <QComboBox>
#include <QCursor>
#include <QDial>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUdpSocket>
#include <QVector>

namespace {
using Slot = void (WTolvane::*)();

// A button and the slot its click runs. A row's position in its table is also the button's index,
// so the rows must stay in the order of the button constants.
struct PanelRow
{
    ToolPanel::Entry entry;
    Slot clicked;
};

// The four pens must stay next to each other: their buttons are found as Pen1Button + pen - 1.
const PanelRow LeftRows[WTolvane::LeftButtonCount] = {
    {{16, 0, "Move", "images/Move_Normal.png", "images/Move_Pressed.png"},
     &WTolvane::handleMoveTriggered},
    {{0, 32, "Pen1", "images/PenLine_Normal.png", "images/PenLine_Pressed.png"}, &WTolvane::drawpen1},
    {{32, 32, "Pen2", "images/PenArrow_Normal.png", "images/PenArrow_Pressed.png"},
     &WTolvane::drawpen2},
    {{0, 64, "Pen3", "images/PenCurve_Normal.png", "images/PenCurve_Pressed.png"},
     &WTolvane::drawpen3},
    {{32, 64, "Fluorescence", "images/Flash_Normal.png", "images/Flash_Pressed.png"},
     &WTolvane::drawpen4},
    {{0, 96, "Eraser", "images/Eraser_Normalx1.png", "images/Eraser_Pressedx1.png"},
     &WTolvane::pixmapTriggered},
    {{32, 96, "Clear", "images/Delete_Normal.png", "images/Delete_Pressed.png"},
     &WTolvane::SceneClearTriggered},
    {{0, 128, "Remove", "images/PenDel_Normal.png", "images/PenDel_Pressed.png"},
     &WTolvane::DelItemTriggered},
    {{32, 128, "Fill", "images/Brush_no.png", "images/Brush_no.png"}, &WTolvane::BrushTriggered},
    {{0, 160, "Width", "images/LineWidth_Normal.png", "images/LineWidth_Pressed.png"},
     &WTolvane::PenWidthTriggered},
    {{32, 160, "Style", "images/LineType_Normal.png", "images/LineType_Pressed.png"},
     &WTolvane::PenStyleTriggered},
    {{0, 192, "Color", "images/Color_Normal.png", "images/Color_Pressed.png"},
     &WTolvane::PenColorTriggered},
    {{32, 192, "Opacity", "images/Transparent_Normal.png", "images/Transparent_Pressed.png"},
     &WTolvane::Setting_Opacity},
    {{0, 224, "Shape", "images/Shape_Normal.png", "images/Shape_Normal.png"},
     &WTolvane::Setting_Shape},
    {{32, 224, "Save", "images/Save_Normal.png", "images/Save_Pressed.png"},
     &WTolvane::ViewSaveTriggered},
};

// The resolution button (x 288) and the dial (x 462) are made apart: no pictures.
const PanelRow BottomRows[WTolvane::BottomButtonCount] = {
    {{0, 0, "Setting", "images/Setting_Normal.png", "images/Setting_Pressed.png"},
     &WTolvane::Setting},
    {{48, 0, "Zoom In", "images/ZoomIn_Normal.png", "images/ZoomIn_Pressed.png"},
     &WTolvane::zoomIn},
    {{96, 0, "Zoom Out", "images/Zoomout_Normal.png", "images/ZoomOut_Pressed.png"},
     &WTolvane::zoomOut},
    {{144, 0, "Full Size", "images/FitFull_Normal.png", "images/FitFull_Pressed.png"},
     &WTolvane::FitFullView},
    {{192, 0, "Fix Size", "images/FitBest_Normal.png", "images/FitBest_Pressed.png"},
     &WTolvane::FitBestView},
    {{240, 0, "Speed Priority", "images/HighSpeed_Normal.png", "images/HighSpeed_Pressed.png"},
     &WTolvane::ResHighSpeed},
    {{288, 0, "Resolution", nullptr, nullptr}, &WTolvane::Resolution},
    {{372, 0, "Quality Priority", "images/HighQuality_Normal.png",
      "images/HighQuality_Pressed.png"},
     &WTolvane::ResHighQuality},
    {{420, 0, "Left Roate 90", "images/LeftRotate_Normal.png", "images/LeftRotate_Pressed.png"},
     &WTolvane::rotateLeft},
    {{516, 0, "Right Rotate 90", "images/RightRotate_Normal.png",
      "images/RightRotate_Pressed.png"},
     &WTolvane::rotateRight},
    {{564, 0, "Comparison", "images/ImageCmp_Normal.png", "images/ImageCmp_Pressed.png"},
     &WTolvane::showCompare},
    {{612, 0, "Capture", "images/Shoot_Normal.png", "images/Shoot_Pressed.png"},
     &WTolvane::SceneSaveTriggered},
    {{660, 0, "Screen Record", "images/Record_Now_Normal.png", "images/Record_Now_Pressed.png"},
     &WTolvane::RecordTriggered},
    {{708, 0, "Secondary Camera", "images/Assist_Normal.png", "images/Assist_Pressed.png"},
     &WTolvane::aidCamTrigged},
    {{756, 0, "Exit", "images/ShutDown_Normal.png", "images/ShutDown_Pressed.png"},
     &WTolvane::exitTriggered},
};

const PanelRow TopRightRows[WTolvane::TopRightButtonCount] = {
    {{0, 0, "Minimize", "images/SysMinimize_Normal.png", "images/SysMinimize_Pressed.png"},
     &WTolvane::showMinimized_trigged},
    {{28, 0, "Full Screen", "images/FitScreen_Normal.png", "images/FitScreen_Pressed.png"},
     &WTolvane::Full_Screen_trigged},
    {{56, 0, "Exit", "images/ShutDown_Normal.png", "images/ShutDown_Pressed.png"},
     &WTolvane::exitTriggered},
};

// The Move and fluorescence pictures by name, for the code that swaps a button's normal picture to
// mark the selection.
const ToolIcons::Pair MoveIcons{QStringLiteral("images/Move_Normal.png"),
                                QStringLiteral("images/Move_Pressed.png")};
const ToolIcons::Pair FluorescenceIcons{QStringLiteral("images/Flash_Normal.png"),
                                        QStringLiteral("images/Flash_Pressed.png")};

// The primary screen less what the desktop reserves for itself, such as a task bar. It takes no
// account of full screen; screenArea() does.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

WTolvane::WTolvane()
    : WTolvane(warningBox)
{
}

// The order matters. The panels come first because later steps connect to their buttons, the
// device watcher before createScene(), which connects to it, and the scene before the tools and
// the camera start, which use it and its live item.
WTolvane::WTolvane(Warning warning)
    : QWidget(nullptr)
    , m_warning(std::move(warning))
    , m_snapshotDialogs(new SnapshotDialogs)
{
    setUpForm();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    buildLeftPanel();
    buildBottomBar();
    buildTopRightGroup();
    buildOpticalPanels();
    placePanels();
    // Before the camera is chosen: the simulated cameras' cables as their control says.
    m_deviceWatcher = new video::DeviceWatcher(this);
    createScene();
    connectTools();

    // Made without a parent, so the destructor has to delete it.
    scaleOsd = new QWinScaleOsd;
    scaleOsd->move(PanelPlacement::centred(availableArea(), scaleOsd->size()));
    connect(view, &PGraphicsView::viewWheelScale, scaleOsd, &QWinScaleOsd::scaleOSDupdate);

    startMainCamera();
    // After the camera start, so that the first refresh meets a camera already chosen, and before
    // showPanelsForCamera(), which copies the zoom range from this panel.
    createSettingPanel();

    zoomTimer = new QTimer(this);
    // Ten times a second, but only while an optical zoom button is held.
    zoomTimer->setInterval(100);
    connect(zoomTimer, &QTimer::timeout, this, &WTolvane::onScaleTimeOut);

    scene->addItem(videoItem);
    scene->setBackgroundItem(videoItem);

    fitViewToScreen();
    // Without a camera only the top-right group is shown here, which keeps Exit in reach; the left
    // panel and the bottom bar follow when the window is first activated.
    if (m_cameraChosen)
        showPanelsForCamera();
    m_topRight->show();
    // The window filters its own events, to learn when it becomes active or inactive.
    installEventFilter(this);
    sendSocket = new QUdpSocket(this);
    // The recorder stays in the viewer's process group: Ctrl+C on the viewer's terminal
    // reaches it too, and a launcher that ends the viewer's group ends it with the viewer.
    m_recorder = new ToolProcesses({{ToolProcesses::programPath("Recwell"), {}}},
                                   ToolChild::ProgramOnly, this);
    connect(m_recorder, &ToolProcesses::finished, this,
            [this](int, int exitCode, QProcess::ExitStatus status) {
                recordpoc_finished_trigged(exitCode, status);
            });
    connect(m_recorder, &ToolProcesses::failedToStart, this,
            [this](int, const QString &program, const QString &reason) {
                recorderFailed(program, reason);
            });
    m_tools->loadPresets();
    // Needs the setting panel, the annotation scene and the view, which all exist by now.
    m_keys = new ViewerKeys(this);
    FitBestView();
}

// Takes the parts down from users to used. The presets are saved while the tools still exist, and
// the tools go before the scene and view they were given. The setting panel and the return watcher
// both refer to the main camera, so they go before the live item that contains it.
WTolvane::~WTolvane()
{
    m_tools->savePresets();
    m_tools.reset(); // the pickers
    delete scaleOsd;
    delete aidCamWidget; // and its camera
    delete resolutionWindow;
    delete settingWindow;
    delete m_return; // waits for a search that reaches the camera
    delete videoItem; // releases the main camera and leaves the scene
    // The view is still alive when the scene is deleted, so it lets go of the scene first.
    view->setScene(nullptr);
    delete scene;
    delete m_recorder; // ends a recorder still running
    DeviceCloser::waitForAll(); // the cameras' closes, before the program's statics go
}

void WTolvane::setUpForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WTolvaneClass"));
    resize(659, 439);
    setWindowTitle(QCoreApplication::translate("WTolvaneClass", "WTolvane"));
    // Runs before the panels exist, so it finds none of their buttons; those are connected from
    // the tables.
    QMetaObject::connectSlotsByName(this);
}

// The position given here is temporary, as placePanels() moves the panel; the size is what counts.
// It is the last button's place plus the hovered size: 32 + 36 = 68 wide and 224 + 36 = 260 high.
void WTolvane::buildLeftPanel()
{
    m_leftPanel = new ToolPanel(this, QStringLiteral("dockWidgetContents_lef"),
                                QRect(100, 100, 68, 260), 32, 36);
    for (int b = 0; b < LeftButtonCount; ++b) {
        m_leftButtons[b] = m_leftPanel->addButton(LeftRows[b].entry);
        connect(m_leftButtons[b], &QMToolButton::clicked, this, LeftRows[b].clicked);
    }
    // The pictures each pen starts with, at index pen - 1. showPenShape() replaces an entry when
    // that pen gets another shape.
    m_penIcons[0] = ToolIcons::viewerShapeIcons(Shape::PenLine);
    m_penIcons[1] = ToolIcons::viewerShapeIcons(Shape::PenArrow);
    m_penIcons[2] = ToolIcons::viewerShapeIcons(Shape::PenCurve);
    m_penIcons[3] = FluorescenceIcons;
    m_leftPanel->makeToolWindow(Qt::Tool);
}

void WTolvane::buildBottomBar()
{
    m_bottomBar = new ToolPanel(this, QStringLiteral("dockWidgetContents_bottom"),
                                QRect(230, 370, 820, 60), 48, 60);
    for (int b = 0; b < BottomButtonCount; ++b) {
        const PanelRow &row = BottomRows[b];
        // This button shows text in place of pictures, so it is made here with its own wider size,
        // 84x48 and 96x60 when hovered. Only the place, tooltip and slot come from its row.
        if (b == ResolutionButton) {
            auto *button = new QMToolButton(m_bottomBar);
            button->setSizes(84, 48, 96, 60);
            button->place(row.entry.x, row.entry.y, 84, 48);
            QFont font = button->font();
            font.setWeight(QFont::Bold);
            button->setFont(font);
            button->setToolTipDuration(3000);
            button->setToolTip(QString::fromLocal8Bit(row.entry.toolTip));
            m_bottomButtons[b] = button;
        } else {
            m_bottomButtons[b] = m_bottomBar->addButton(row.entry);
        }
        connect(m_bottomButtons[b], &QMToolButton::clicked, this, row.clicked);
    }
    // Something to show until a camera has started and its real size is known.
    showResolution(2592, 1944);
    rotateDial = new QDial(m_bottomBar);
    // The dial's centre is (492, 24): midway between the two turn buttons, one ending at 468 and
    // the other starting at 516, and level with the middle of the 48-pixel buttons.
    rotateDial->setGeometry(462, -6, 60, 60);
    rotateDial->setRange(0, 360);
    rotateDial->setValue(0);
    rotateDial->setCursor(Qt::PointingHandCursor);
    rotateDial->setFocusPolicy(Qt::NoFocus);
    rotateDial->setToolTipDuration(3000);
    rotateDial->setToolTip(QStringLiteral("Free Rotate"));
    // Connected after the range and value are set, because the slot uses the view, which does not
    // exist yet.
    connect(rotateDial, &QDial::valueChanged, this, &WTolvane::dial_rotate_exe);
    m_bottomBar->makeToolWindow(Qt::Tool);
}

void WTolvane::buildTopRightGroup()
{
    m_topRight = new ToolPanel(this, QStringLiteral("dockWidgetContents_topright"),
                               QRect(0, 0, 88, 32), 28, 32);
    for (int b = 0; b < TopRightButtonCount; ++b) {
        m_topRightButtons[b] = m_topRight->addButton(TopRightRows[b].entry);
        connect(m_topRightButtons[b], &QMToolButton::clicked, this, TopRightRows[b].clicked);
    }
    // On X11 Qt maps a window of this type past the window manager, so this group does not depend
    // on the stacking that remapPanels() restores for the others.
    m_topRight->makeToolWindow(Qt::ToolTip);
}

// Both panels are wired to the same slots, which look at the device kind to see which one is in
// use. Press and release are connected separately because zooming lasts as long as the button is
// held.
void WTolvane::buildOpticalPanels()
{
    m_optical1 = new OpticalPanel(this, OpticalPanel::SideChannel);
    m_optical2 = new OpticalPanel(this, OpticalPanel::ZoomControl);
    for (OpticalPanel *panel : {m_optical1, m_optical2}) {
        connect(panel->zoomOutButton(), &QPushButton::pressed, this, &WTolvane::widePressed);
        connect(panel->zoomOutButton(), &QPushButton::released, this, &WTolvane::wideReleased);
        connect(panel->zoomInButton(), &QPushButton::pressed, this, &WTolvane::telePressed);
        connect(panel->zoomInButton(), &QPushButton::released, this, &WTolvane::teleReleased);
        connect(panel->autoFocusButton(), &QPushButton::clicked, this, &WTolvane::afPressed);
    }
}

void WTolvane::placePanels()
{
    // Once, from the desktop as it is now; later changes of the desktop are not followed.
    const QRect a = availableArea();
    // The moves are in screen coordinates, which holds only because each panel has already become
    // a window. Both optical panels get their place from the same function, since a camera uses
    // just one of them.
    m_leftPanel->move(PanelPlacement::leftPanel(a, m_leftPanel->size()));
    m_bottomBar->move(PanelPlacement::bottomBar(a, m_bottomBar->size()));
    m_topRight->move(PanelPlacement::topRightGroup(a, m_topRight->size()));
    m_optical1->move(PanelPlacement::opticalPanel(a, m_optical1->size()));
    m_optical2->move(PanelPlacement::opticalPanel(a, m_optical2->size()));
}

// Makes the live item, the scene and the view, and connects the camera's loss and return. The live
// item is not put into the scene here; the constructor does that once the camera has been started.
void WTolvane::createScene()
{
    videoItem = new OpenCVVideoItem(CaptureVariant::Viewer);
    // A swap or a change of size closes it while the picture is to go on.
    videoItem->camera.closeAside = true;
    scene = new PaintWidget(this, PaintWidget::Viewer);
    view = new PGraphicsView(scene, this);
    videoItem->scene = scene;
    connect(videoItem, &OpenCVVideoItem::frame_in_newScene, this,
            &WTolvane::Frame_in_newScene_trigged);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::black); // around the picture, and without one
    // The camera's loss is reported from its capture worker.
    connect(&videoItem->camera, &CCameraDS::cameraStopped, this, &WTolvane::cameraLost,
            Qt::QueuedConnection);
    m_lostNotice = new DisconnectedNotice(view, 16, 48);
    m_return = new CameraReturn(videoItem->camera);
    // An arriving device goes to the return watcher, and only its own signal that the camera is
    // back reaches the window.
    connect(m_deviceWatcher, &video::DeviceWatcher::deviceArrived, m_return, &CameraReturn::deviceArrived);
    connect(m_return, &CameraReturn::cameraBack, this, &WTolvane::cameraBack);
}

QLabel *WTolvane::lostNotice() const
{
    return m_lostNotice;
}

// A shape chosen in the tools passes through this window's signal of the same name to the scene,
// so a shape emitted by the window itself takes the same way. The remaining connections only
// change pictures on the left panel.
void WTolvane::connectTools()
{
    m_tools.reset(new AnnotationTools(scene, view));
    AnnotationTools *tools = m_tools.get();
    connect(this, &WTolvane::changeCurrentShape, scene, &PaintWidget::setCurrentShape);
    connect(tools, &AnnotationTools::changeCurrentShape, this, &WTolvane::changeCurrentShape);
    connect(tools, &AnnotationTools::selectionMarked, this, &WTolvane::markSelection);
    connect(tools, &AnnotationTools::penShapeIcon, this, &WTolvane::showPenShape);
    connect(tools, &AnnotationTools::fillChanged, this, &WTolvane::showFill);
    connect(tools, &AnnotationTools::eraserSizeChanged, this, &WTolvane::showEraserSize);
}

// Picks a camera and starts it. With none found, kind 3 keeps both optical panels hidden and the
// window carries on without a picture.
void WTolvane::startMainCamera()
{
    const CameraChoice best = chooseCamera(videoItem->camera);
    if (!best.found()) {
        // Without a camera there is no optical zoom to offer either.
        videoItem->camera.deviceKind = 3;
        m_warning(this, QStringLiteral("Error!"), QStringLiteral("Conncet to Device Failed!"));
        return;
    }
    // Says that a camera was found, not that it is streaming: setCamera() can still give up, and
    // the panels are shown all the same.
    m_cameraChosen = true;
    setCamera(best.index);
    videoItem->camera.deviceKind = best.kind;
}

// Opens the camera twice: first at 640x480 just to read its list of sizes, then through the live
// item at the first size in that list. On each early return the resolution button keeps its former
// text and the side channel is not paired.
void WTolvane::setCamera(int camindex)
{
    CCameraDS &camera = videoItem->camera;
    camera.openCamera(camindex, 640, 480);
    QVector<QSize> table;
    int count = 0;
    camera.listResolutions(table, count);
    if (count <= 0)
        return; // stays open without a picture
    int w = 0, h = 0;
    camera.resolutionAt(0, w, h);
    // The first opening has served its purpose; the device is given up before the live item opens
    // it again at the chosen size.
    camera.closeCamera();
    if (!videoItem->startCamera(camindex, w, h)) {
        // Another program holding the camera, or a USB bus without room for it, says so.
        const QString reason = CCameraDS::failureReason(camera.lastError());
        if (!reason.isEmpty())
            m_warning(this, QStringLiteral("Error!"), reason);
        return;
    }
    // Motors and registers go to this camera's own bridge.
    camera.pairSideChannel();
    showResolution(w, h);
}

// Starts from 12 points each time, because the button's present font may be one already fitted to
// an earlier text.
void WTolvane::showResolution(int width, int height)
{
    QMToolButton *button = m_bottomButtons[ResolutionButton];
    const QString text = QString::asprintf("%dx%d", width, height);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(fittedFont(font, text, button->width()));
    button->setText(text);
}

// Kind 2 has a zoom motor driven by commands, kind 3 has no optical zoom, and the other kinds zoom
// through a camera property that takes values.
int WTolvane::deviceKind() const
{
    return videoItem->camera.deviceKind;
}

// Shows the panels for the first time and settles the device kind. A camera that is not kind 2 is
// asked for its zoom; if it does not answer, it becomes kind 3, and showOpticalPanel() then has
// nothing to show. The numbers read here are dropped, only the success counts.
void WTolvane::showPanelsForCamera()
{
    m_leftPanel->show();
    m_bottomBar->show();
    scaleOsd->show();
    if (deviceKind() == 2)
        m_optical1->show();
    else if (long min, max, def, value; videoItem->camera.getZoom(min, max, def, value)) {
        // Before the panel appears, so that its slider already has the right range and position.
        setUpOpticalZoomSlider();
        m_optical2->show();
    }
    else
        videoItem->camera.deviceKind = 3;
}

// Goes by the device kind alone, without asking the camera again, so showPanelsForCamera() must
// have settled it.
void WTolvane::showOpticalPanel()
{
    if (deviceKind() == 2)
        m_optical1->show();
    else if (deviceKind() != 3)
        m_optical2->show();
}

// Shows the panels when the window becomes active and hides the optical panel when it no longer
// is. Both events end here: returning true keeps them from the window's normal handling. All other
// events pass on unchanged.
bool WTolvane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // The left panel, bottom bar and top-right group stay. For kind 3 this hides a panel that is
    // hidden already, which does nothing.
    case QEvent::WindowDeactivate:
        (deviceKind() == 2 ? m_optical1 : m_optical2)->hide();
        return true;
    case QEvent::WindowActivate:
        // Before the show calls below, so that only panels mapped earlier are mapped again; those
        // still hidden are mapped for the first time just after.
        if (!m_panelsRemapped)
            remapPanels();
        m_leftPanel->show();
        m_bottomBar->show();
        m_topRight->show();
        showOpticalPanel();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void WTolvane::remapPanels()
{
    // The panels were shown before this window: an X11 window manager keeps a tool
    // window above its main window only when the main window was managed before the
    // tool window was mapped. Once active, this window is: map them again, once.
    m_panelsRemapped = true;
    // Hidden panels are skipped, or the optical panel this camera does not use would appear. The
    // flag is already set, so an activation caused by hiding and showing cannot start the loop
    // again.
    for (QWidget *panel : std::initializer_list<QWidget *>{m_leftPanel, m_bottomBar, m_optical1, m_optical2})
        if (panel->isVisible()) {
            panel->hide();
            panel->show();
        }
}

// The area the picture may fill: the whole screen in full screen, otherwise without the parts the
// desktop reserves. It depends on the flag, so the flag must be changed before this is called.
QRect WTolvane::screenArea() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return fullScreen ? screen->geometry() : screen->availableGeometry();
}

void WTolvane::fitViewToScreen()
{
    view->setGeometry(QRect(QPoint(0, 0), screenArea().size()));
}

// Leaving full screen goes back to a maximised window. The flag is switched first because the new
// view size is derived from it. Only a view in best fit is fitted again; any other zoom the user
// chose is kept.
void WTolvane::Full_Screen_trigged()
{
    fullScreen = !fullScreen;
    if (fullScreen)
        showFullScreen();
    else
        showMaximized();
    fitViewToScreen();
    if (view->fitMode == PGraphicsView::BestFit)
        FitBestView();
}

void WTolvane::showMinimized_trigged()
{
    showMinimized();
}

void WTolvane::exitTriggered()
{
    close();
}

void WTolvane::cameraLost()
{
    // The last picture and the annotations stay; the notice says why nothing moves.
    m_lostNotice->showOverPicture();
}

void WTolvane::cameraBack()
{
    // At the size it had: the scene, its annotations and the view stay as they are.
    m_lostNotice->hide();
    CCameraDS &camera = videoItem->camera;
    // The camera was opened anew, so its side channel is paired again, as after the first start.
    camera.pairSideChannel();
    showResolution(camera.width(), camera.height());
    // The setting panel is made only after the camera has been started, so there may be none yet.
    if (settingWindow)
        settingWindow->reapplyToCamera();
}

// ---- View transforms and the scale display --------------------------------------------

void WTolvane::zoomIn()
{
    if (view->stepZoomIn())
        fitViewToScreen();
    // Updated whether or not the step changed the view's geometry. Zooming with the wheel reaches
    // the same display through the view's own signal.
    scaleOsd->scaleOSDupdate(view->xscale);
}

void WTolvane::zoomOut()
{
    if (view->stepZoomOut())
        fitViewToScreen();
    scaleOsd->scaleOSDupdate(view->xscale);
}

void WTolvane::rotateLeft()
{
    turnTo(view->angleAfterLeftTurn());
}

void WTolvane::rotateRight()
{
    turnTo(view->angleAfterRightTurn());
}

void WTolvane::turnTo(int angle)
{
    // The dial shows the new angle; the view turns once, here, not again from the dial.
    const QSignalBlocker quiet(rotateDial);
    rotateDial->setValue(angle);
    // Called directly, since the dial's signal is blocked. The view is therefore rebuilt even when
    // the dial already stood at this angle and setValue() changed nothing.
    dial_rotate_exe(angle);
}

// The angle is absolute, not a step: the view stores it and builds its whole transform again, so
// repeated turns do not add up. Reached from the dial by signal and from the turn buttons through
// turnTo().
void WTolvane::dial_rotate_exe(int angle)
{
    view->angle = angle;
    view->rebuildTransform();
    fitViewToScreen();
}

void WTolvane::FitFullView()
{
    view->fitActualSize();
}

// Fits to the screen area, which is also the size fitViewToScreen() gives the view, so the result
// does not depend on the view having been resized yet.
void WTolvane::FitBestView()
{
    view->fitBest(screenArea().size());
}

// Fits again only in best fit, so a picture change does not disturb a zoom the user has set.
void WTolvane::Frame_in_newScene_trigged()
{
    if (view->fitMode == PGraphicsView::BestFit)
        FitBestView();
}

void WTolvane::handleMoveTriggered()
{
    m_tools->selectHand();
}

// ---- Drawing ---------------------------------------------------------------------------

void WTolvane::markSelection(int mark)
{
    // A selected tool carries its pressed picture as its normal one, so the mark lasts after the
    // click. Every button is set on each call, which also clears the former mark: with mark 2,
    // Pen2 gets the pressed picture and pens 1, 3 and 4 the normal one.
    for (int pen = 1; pen <= 4; ++pen) {
        const ToolIcons::Pair &icons = m_penIcons[pen - 1];
        m_leftButtons[Pen1Button + pen - 1]->setNormalPixmap(
            QPixmap(mark == pen ? icons.pressed : icons.normal));
    }
    m_leftButtons[MoveButton]->setNormalPixmap(
        QPixmap(mark == AnnotationTools::MoveMark ? MoveIcons.pressed : MoveIcons.normal));
}

// The pair is stored before it is shown, so a later markSelection() draws the new shape and not
// the old one. The pen must be 1 to 4, as it is used as an index without a check.
void WTolvane::showPenShape(int pen, Shape::Code code, bool selected)
{
    m_penIcons[pen - 1] = ToolIcons::viewerShapeIcons(code);
    const ToolIcons::Pair &icons = m_penIcons[pen - 1];
    m_leftButtons[Pen1Button + pen - 1]->setNormalPixmap(
        QPixmap(selected ? icons.pressed : icons.normal));
}

void WTolvane::showFill(bool filling)
{
    const QPixmap picture(filling ? QStringLiteral("images/Brush_yes.png")
                                  : QStringLiteral("images/Brush_no.png"));
    // The same picture for normal and pressed, so the button shows the fill state even while it is
    // held down.
    m_leftButtons[FillButton]->setPictures(picture, picture);
}

void WTolvane::showEraserSize(int step)
{
    const ToolIcons::Pair icons = ToolIcons::eraserIcons(step);
    m_leftButtons[EraserButton]->setPictures(QPixmap(icons.normal), QPixmap(icons.pressed));
}

// The button tables hold pointers to slots without arguments, so each button has a small slot of
// its own that names the pen or picker. The state is kept in the annotation tools.
void WTolvane::drawpen1() { m_tools->selectPen(1); }
void WTolvane::drawpen2() { m_tools->selectPen(2); }
void WTolvane::drawpen3() { m_tools->selectPen(3); }
void WTolvane::drawpen4() { m_tools->selectPen(4); }
void WTolvane::pixmapTriggered() { m_tools->selectEraser(); }
void WTolvane::SceneClearTriggered() { m_tools->clear(); }
void WTolvane::DelItemTriggered() { m_tools->selectRemove(); }
void WTolvane::PenWidthTriggered() { m_tools->openWidthPicker(); }
void WTolvane::BrushTriggered() { m_tools->toggleFill(); }
void WTolvane::PenStyleTriggered() { m_tools->openStylePicker(); }
void WTolvane::PenColorTriggered() { m_tools->chooseColour(); }
void WTolvane::Setting_Opacity() { m_tools->openOpacityPicker(); }
void WTolvane::Setting_Shape() { m_tools->openShapePicker(); }
void WTolvane::ShapeChanged(Shape::Code newShape) { m_tools->shapeChanged(newShape); }
void WTolvane::initShapeChanged(Shape::Code newShape) { m_tools->initShapeChanged(newShape); }

// ---- Companion tools -------------------------------------------------------------------

void WTolvane::showCompare()
{
    // The launcher starts the comparison tool, or brings it to the front.
    sendSocket->writeDatagram(QByteArray(Messages::activate()), Messages::localHost(),
                              Messages::LauncherPort);
}

QProcess *WTolvane::recordProcess() const
{
    return m_recorder->process(0);
}

void WTolvane::RecordTriggered()
{
    m_recorder->toggle(0);
}

void WTolvane::recordpoc_finished_trigged(int, QProcess::ExitStatus)
{
    // The recorder ended by itself and is forgotten already: the next click starts one.
    m_recorder->stop(0);
}

void WTolvane::recorderFailed(const QString &program, const QString &reason)
{
    // Forgotten already, so the next click tries again.
    m_warning(this, QStringLiteral("Error!"), ToolProcesses::failureText(program, reason));
}

// ---- Secondary camera ----------------------------------------------------------------------

void WTolvane::aidCamTrigged()
{
    // The secondary window is told which camera is the main one, so there has to be one running.
    if (!videoItem->camera.isRunning())
        return;
    // Each press makes the window anew, for the entry chosen now.
    closeAidCam();
    openAidCam(videoItem->camera.currentIndex);
}

// Takes the camera's name from the setting panel's list as it stands, so a caller that wants
// another camera changes the list first. The index passed in is the main camera's, which during a
// swap is the one about to become main.
void WTolvane::openAidCam(int mainIndex)
{
    aidCamWidget = new AidCamWidget(settingWindow->secondaryCameraList()->currentText(),
                                    mainIndex, m_warning);
    aidCamOpen = true;
    connect(aidCamWidget, &AidCamWidget::tocamExchange, this, &WTolvane::camExchange);
    aidCamWidget->followDevices(m_deviceWatcher);
    aidCamWidget->show();
}

void WTolvane::closeAidCam()
{
    if (!aidCamWidget)
        return;
    // Disconnected first, so that the window on its way out cannot ask for another swap.
    disconnect(aidCamWidget, &AidCamWidget::tocamExchange, this, &WTolvane::camExchange);
    // The camera is closed at once and not left to the delayed deletion, because a swap opens the
    // same device as the main camera right afterwards.
    aidCamWidget->closeCamera();
    aidCamWidget->hide();
    // The swap comes from the window's own button, whose click is still on the stack.
    aidCamWidget->deleteLater();
    aidCamWidget = nullptr;
}

// Swaps the two cameras. Both are closed before either is opened, since each device is about to be
// used by the other side. With main 0 and secondary 2, list row 0 is chosen, the new window opens
// with 2 as the main index, and the main picture then starts on 2. List rows are taken to be
// camera indices.
void WTolvane::camExchange(int aidCamIndex)
{
    m_return->forget(); // another camera comes in
    const int mainIndex = videoItem->camera.currentIndex;
    videoItem->camera.closeCamera();
    closeAidCam();
    // The new window takes the former main camera from the list.
    settingWindow->secondaryCameraList()->setCurrentIndex(mainIndex);
    openAidCam(aidCamIndex);
    setCamera(aidCamIndex);
    noticeFailedReopen();
    // Only a running camera can supply its ranges; otherwise the panel keeps the values it had.
    if (videoItem->camera.isRunning()) {
        settingWindow->camera = &videoItem->camera;
        settingWindow->refreshFromCamera();
    }
}


// ---- Camera settings -------------------------------------------------------------------

void WTolvane::createSettingPanel()
{
    // A window without a parent, deleted by the destructor. It receives the optical slider's
    // changes and writes them to the camera, so the slider itself never talks to the camera.
    settingWindow = new QWinSetting;
    settingWindow->camera = &videoItem->camera;
    settingWindow->refreshFromCamera();
    connect(m_optical2->zoomSlider(), &QSlider::valueChanged, settingWindow, &QWinSetting::zoom);
}

void WTolvane::Setting()
{
    const QPoint pointer = QCursor::pos();
    // Puts the panel's lower edge 15 pixels above the pointer: with the pointer at (400, 700) and
    // a height of 300, the panel goes to (390, 385).
    settingWindow->move(pointer.x() - 10, pointer.y() - settingWindow->height() - 15);
    settingWindow->show();
}

// ---- Resolution --------------------------------------------------------------------------

void WTolvane::Resolution()
{
    // A fresh list each time, so that it shows the camera as it is now.
    delete resolutionWindow;
    resolutionWindow = new QWinResolution;
    resolutionWindow->videoItem = videoItem;
    resolutionWindow->fillResolutions();
    connect(resolutionWindow, &QWinResolution::resolutionChangedsignal, this,
            &WTolvane::resolutionChanged);
    resolutionWindow->show();
}

// Sets nothing on the camera; it shows the size reported by the resolution window and checks that
// the camera is still running.
void WTolvane::resolutionChanged(int cx, int cy)
{
    showResolution(cx, cy);
    noticeFailedReopen();
}

void WTolvane::ResHighSpeed()
{
    // A fixed size, where ResHighQuality() takes the first entry of the camera's own list.
    videoItem->camera.setResolution(1024, 768);
    showResolution(1024, 768);
    noticeFailedReopen();
}

void WTolvane::ResHighQuality()
{
    CCameraDS &camera = videoItem->camera;
    int w = 0, h = 0;
    camera.resolutionAt(0, w, h);
    if (w <= 0 || h <= 0)
        return; // never opened: no size to go back to
    camera.setResolution(w, h);
    showResolution(w, h);
    noticeFailedReopen();
}

// Called after each change of size and each swap. A camera that was opened before but is not
// running now brings up the notice, and its return is awaited. One that was never opened changes
// nothing, so starting without a camera shows no such notice.
void WTolvane::noticeFailedReopen()
{
    // A camera that went away between the choice and its reopen leaves the last picture
    // standing; say why, as when it goes away while streaming.
    const CCameraDS &camera = videoItem->camera;
    if (camera.currentIndex != CCameraDS::NeverOpened && !camera.isRunning()) {
        cameraLost();
        m_return->awaitReturn();
    } else if (camera.isRunning()) {
        m_lostNotice->hide(); // back by the user's own reopen
    }
}

// ---- Snapshots -------------------------------------------------------------------------

void WTolvane::setSnapshotDialogs(std::unique_ptr<SnapshotDialogs> dialogs)
{
    // The former dialogs are destroyed here. The new ones must not be null, because saveSnapshot()
    // uses them without a check.
    m_snapshotDialogs = std::move(dialogs);
}

void WTolvane::ViewSaveTriggered()
{
    saveSnapshot(ViewerSnapshots::ofView(view), QStringLiteral("view"));
}

void WTolvane::SceneSaveTriggered()
{
    saveSnapshot(ViewerSnapshots::ofScene(scene, videoItem->boundingRect()), QStringLiteral("shot"));
}

// The picture was rendered by the caller before any box opens, so the boxes cannot appear in it.
// The file's name and folder are settled by the save, and the path it returns is used for both
// messages.
void WTolvane::saveSnapshot(const QPixmap &picture, const QString &prefix)
{
    const SnapshotFile::Result saved = SnapshotFile::save(
        picture, ViewerSnapshots::folder(), prefix, QDateTime::currentDateTime());
    if (!saved.ok) {
        // Never the success box for a file that is not there.
        m_snapshotDialogs->failed(this, QStringLiteral("Save Failed"),
                                  QStringLiteral("Could not save %1:\n%2").arg(saved.path, saved.error));
        return;
    }
    const QMessageBox::StandardButton answer = m_snapshotDialogs->confirm(
        this, QStringLiteral("Save Sucessed"), QStringLiteral("Open:") + saved.path);
    if (answer == QMessageBox::Yes)
        m_snapshotDialogs->openFile(saved.path);
}

// ---- Optical zoom and autofocus --------------------------------------------------------

void WTolvane::widePressed()
{
    startOpticalZoom(-1);
}

void WTolvane::telePressed()
{
    startOpticalZoom(+1);
}

void WTolvane::wideReleased()
{
    stopOpticalZoom();
}

void WTolvane::teleReleased()
{
    stopOpticalZoom();
}

// The direction is -1 for wide and +1 for tele. Kind 2 moves for as long as the button is held,
// the other kinds once per press. In both cases the timer keeps the displayed ratio up to date
// until the release.
void WTolvane::startOpticalZoom(int direction)
{
    CCameraDS &camera = videoItem->camera;
    if (deviceKind() == 2) {
        // The motor runs from this command until the stop on release.
        if (direction < 0)
            camera.zoomWide();
        else
            camera.zoomTele();
    } else {
        // One step per press; the slider's clamp keeps it in range, and an unchanged
        // value writes nothing.
        QSlider *slider = m_optical2->zoomSlider();
        // The changed value travels by the slider's signal to the setting panel, which writes it
        // to the camera.
        slider->setValue(slider->value() + direction);
    }
    zoomTimer->start();
}

// The motor is stopped before the last reading, so the label is not left with a value taken under
// way. If that reading fails, the label keeps its text, whereas the timer's slot clears it.
void WTolvane::stopOpticalZoom()
{
    if (deviceKind() == 2)
        videoItem->camera.zoomStop();
    zoomTimer->stop();
    long zoom = 0;
    if (readOpticalZoom(zoom))
        opticalScaleLabel()->setText(QString::asprintf("X%ld", zoom));
}

void WTolvane::onScaleTimeOut()
{
    long zoom = 0;
    opticalScaleLabel()->setText(readOpticalZoom(zoom) ? QString::asprintf("X%ld", zoom)
                                                       : QString());
}

void WTolvane::afPressed()
{
    videoItem->camera.autoFocus();
}

// The range is read along with the value and dropped. The result is meaningful only when this
// returns true.
bool WTolvane::readOpticalZoom(long &zoom)
{
    long min = 0, max = 0, def = 0;
    return videoItem->camera.getZoom(min, max, def, zoom);
}

QLabel *WTolvane::opticalScaleLabel() const
{
    // The ratio goes on the panel the user sees for this camera.
    return (deviceKind() == 2 ? m_optical1 : m_optical2)->scaleLabel();
}

void WTolvane::setUpOpticalZoomSlider()
{
    // The settings panel's zoom range, and the zoom it set; copying them writes nothing.
    const QSlider *zoom = settingWindow->slider(QWinSetting::Zoom);
    QSlider *slider = m_optical2->zoomSlider();
    // Without this, the new value would go through the slider's signal to the setting panel and be
    // written back to the camera.
    const QSignalBlocker quiet(slider);
    // The range goes first, or the value would be clamped to the old one: with an old maximum of
    // 99, a zoom of 150 would end up as 99.
    slider->setRange(zoom->minimum(), zoom->maximum());
    slider->setValue(zoom->value());
}
