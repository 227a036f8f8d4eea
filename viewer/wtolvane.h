#pragma once

#include "annotation/shape.h"
#include "annotation/toolicons.h"
#include "warningbox.h"

#include <QProcess>
#include <QWidget>

#include <functional>
#include <memory>

class AidCamWidget;
class AnnotationTools;
class CameraReturn;
class DisconnectedNotice;
class OpenCVVideoItem;
class OpticalPanel;
class PaintWidget;
class PGraphicsView;
class QDial;
class QLabel;
class QMToolButton;
class QTimer;
class QUdpSocket;
class QWinResolution;
class QWinScaleOsd;
class QWinSetting;
class ViewerKeys;
class SnapshotDialogs;
namespace video {
class DeviceWatcher;
}
class ToolPanel;
class ToolProcesses;

// The camera viewer's main window: a frameless, maximised window whose only child is the
// view of the annotation scene, with the live picture as the scene's background. Every
// button sits in five small tool windows over the picture: the drawing panel on the
// left, the long bar at the bottom, the minimise / full-screen / exit group at the top
// right, and one of the two optical zoom panels at the bottom left.
class WTolvane : public QWidget
{
    Q_OBJECT

public:
    // How the window tells the user that no camera could be opened.
    using Warning = ViewerWarning;

    enum LeftButton {
        MoveButton, Pen1Button, Pen2Button, Pen3Button, Pen4Button, EraserButton, ClearButton,
        RemoveButton, FillButton, WidthButton, StyleButton, ColorButton, OpacityButton,
        ShapeButton, SaveButton, LeftButtonCount
    };
    enum BottomButton {
        SettingButton, ZoomInButton, ZoomOutButton, FullSizeButton, FixSizeButton,
        SpeedButton, ResolutionButton, QualityButton, LeftTurnButton, RightTurnButton,
        CompareButton, CaptureButton, RecordButton, SecondaryButton, ExitButton,
        BottomButtonCount
    };
    enum TopRightButton { MinimizeButton, FullScreenButton, TopExitButton, TopRightButtonCount };

    // Warns with a message box.
    WTolvane();
    // Warns through `warning`, so tests are not held by a modal box.
    explicit WTolvane(Warning warning);
    ~WTolvane() override;

    // The view and panels as the user sees them, for the program's tests.
    PGraphicsView *graphicsView() const { return view; }
    PaintWidget *annotationScene() const { return scene; }
    OpenCVVideoItem *liveItem() const { return videoItem; }
    AnnotationTools *tools() const { return m_tools.get(); }
    QWinScaleOsd *scaleDisplay() const { return scaleOsd; }
    ToolPanel *leftPanel() const { return m_leftPanel; }
    ToolPanel *bottomBar() const { return m_bottomBar; }
    ToolPanel *topRightGroup() const { return m_topRight; }
    OpticalPanel *opticalPanel(int number) const { return number == 1 ? m_optical1 : m_optical2; }
    QMToolButton *leftButton(LeftButton b) const { return m_leftButtons[b]; }
    QMToolButton *bottomButton(BottomButton b) const { return m_bottomButtons[b]; }
    QMToolButton *topRightButton(TopRightButton b) const { return m_topRightButtons[b]; }
    QDial *dial() const { return rotateDial; }
    // The notice shown over the last picture while the camera is gone.
    QLabel *lostNotice() const;
    // Brings the main camera back when it returns.
    CameraReturn *cameraReturn() const { return m_return; }
    // Devices arriving and leaving, for both cameras.
    video::DeviceWatcher *deviceWatcher() const { return m_deviceWatcher; }
    // The camera settings pop-up, made at start-up.
    QWinSetting *settingPanel() const { return settingWindow; }
    // The keyboard, the clicker keys and the picture's right-click menu.
    ViewerKeys *keys() const { return m_keys; }
    // The list of the last "Resolution"; null before the first.
    QWinResolution *resolutionPopup() const { return resolutionWindow; }
    // The secondary camera's window; null before the first "Secondary Camera" and during
    // a swap.
    AidCamWidget *secondaryWindow() const { return aidCamWidget; }
    // The screen recorder started by "Screen Record", or null.
    QProcess *recordProcess() const;
    // Runs while an optical zoom button is held.
    const QTimer *opticalZoomTimer() const { return zoomTimer; }
    int deviceKind() const;
    bool isFullScreenMode() const { return fullScreen; }

    // The snapshots' confirmation, failure box and opener; tests answer them.
    void setSnapshotDialogs(std::unique_ptr<SnapshotDialogs> dialogs);

    // Places the view at the window's origin, as large as the screen in full screen and
    // as the available desktop area otherwise.
    void fitViewToScreen();

signals:
    void changeCurrentShape(Shape::Code newShape);

public slots:
    void setCamera(int camindex);

    // View transforms and the scale display.
    void zoomIn();
    void zoomOut();
    void rotateLeft();
    void rotateRight();
    void FitFullView();
    void FitBestView();
    void dial_rotate_exe(int angle);
    void handleMoveTriggered();
    void Frame_in_newScene_trigged();

    // Snapshots.
    void ViewSaveTriggered();
    void SceneSaveTriggered();
    // Camera settings and resolution.
    void Setting();
    void Resolution();
    void resolutionChanged(int cx, int cy);
    void ResHighSpeed();
    void ResHighQuality();
    // Secondary camera and companion tools.
    void aidCamTrigged();
    void camExchange(int aidCamIndex);
    void RecordTriggered();
    void recordpoc_finished_trigged(int exitcode, QProcess::ExitStatus status);
    void showCompare();

    // Drawing.
    void drawpen1();
    void drawpen2();
    void drawpen3();
    void drawpen4();
    void pixmapTriggered();
    void SceneClearTriggered();
    void DelItemTriggered();
    void PenWidthTriggered();
    void BrushTriggered();
    void PenStyleTriggered();
    void PenColorTriggered();
    void Setting_Opacity();
    void Setting_Shape();
    void ShapeChanged(Shape::Code newShape);
    void initShapeChanged(Shape::Code newShape);

    // Optical zoom and autofocus.
    void widePressed();
    void wideReleased();
    void telePressed();
    void teleReleased();
    void afPressed();
    void onScaleTimeOut();

    void Full_Screen_trigged();
    void showMinimized_trigged();
    // Both Exit buttons: close(), which ends the program.
    void exitTriggered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpForm();
    void buildLeftPanel();
    void buildBottomBar();
    void buildTopRightGroup();
    void buildOpticalPanels();
    void placePanels();
    void createScene();
    void connectTools();
    void startMainCamera();
    void showPanelsForCamera();
    void showOpticalPanel();
    // The capture size on the resolution button.
    void showResolution(int width, int height);
    // A 90-degree turn to `angle`, with the dial.
    void turnTo(int angle);
    void remapPanels();
    void cameraLost();
    // The main camera streams again after it was gone.
    void cameraBack();
    void saveSnapshot(const QPixmap &picture, const QString &prefix);
    void noticeFailedReopen();
    // Optical zoom: the motor or one slider step on press, the stop and the ratio on release.
    void startOpticalZoom(int direction);
    void stopOpticalZoom();
    bool readOpticalZoom(long &zoom);
    QLabel *opticalScaleLabel() const;
    void setUpOpticalZoomSlider();
    void createSettingPanel();
    // The secondary window for the settings panel's chosen entry, never on `mainIndex`.
    void openAidCam(int mainIndex);
    void closeAidCam();
    void recorderFailed(const QString &program, const QString &reason);

    // Selection marks on the pen and Move buttons.
    void markSelection(int mark);
    void showPenShape(int pen, Shape::Code code, bool selected);
    void showFill(bool filling);
    void showEraserSize(int step);
    QRect screenArea() const;

    Warning m_warning;
    std::unique_ptr<SnapshotDialogs> m_snapshotDialogs;
    ToolPanel *m_leftPanel = nullptr;
    ToolPanel *m_bottomBar = nullptr;
    ToolPanel *m_topRight = nullptr;
    OpticalPanel *m_optical1 = nullptr;
    OpticalPanel *m_optical2 = nullptr;
    QMToolButton *m_leftButtons[LeftButtonCount] = {};
    QMToolButton *m_bottomButtons[BottomButtonCount] = {};
    QMToolButton *m_topRightButtons[TopRightButtonCount] = {};
    QDial *rotateDial = nullptr;
    // The normal and selected pictures of each pen button (pen 4 is the fluorescent pen).
    ToolIcons::Pair m_penIcons[4];

    QWinScaleOsd *scaleOsd = nullptr;
    OpenCVVideoItem *videoItem = nullptr;
    PaintWidget *scene = nullptr;
    PGraphicsView *view = nullptr;
    // After the scene: the pickers, cursors and presets go before it.
    std::unique_ptr<AnnotationTools> m_tools;
    DisconnectedNotice *m_lostNotice = nullptr;
    video::DeviceWatcher *m_deviceWatcher = nullptr;
    // Destroyed before the main camera it brings back.
    CameraReturn *m_return = nullptr;
    bool fullScreen = false;
    bool m_cameraChosen = false;
    bool m_panelsRemapped = false;
    ToolProcesses *m_recorder = nullptr;
    QUdpSocket *sendSocket = nullptr;
    AidCamWidget *aidCamWidget = nullptr;
    bool aidCamOpen = false;
    QTimer *zoomTimer = nullptr;
    QWinResolution *resolutionWindow = nullptr;
    QWinSetting *settingWindow = nullptr;
    ViewerKeys *m_keys = nullptr;
};
