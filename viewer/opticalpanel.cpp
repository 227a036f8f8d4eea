/*
 * Builds a small frameless tool window with camera buttons and a red text label, in one of two
 * fixed layouts picked by the kind passed to the constructor. Both builders use the same two
 * helpers and store the widgets in the same members, which the getters hand out; no signal is
 * connected here. The panel owns its children through Qt's parent link.
 */
#include "opticalpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

OpticalPanel::OpticalPanel(QWidget *mainWindow, Kind kind)
    : QWidget(mainWindow)
    , m_kind(kind)
{
    if (kind == SideChannel)
        buildSideChannelPanel();
    else
        buildZoomControlPanel();
    // Qt::Tool makes this a window of its own although it has a parent. The focus flag here,
    // WA_ShowWithoutActivating and the NoFocus policies together keep a show or a click from
    // taking the keyboard focus from the main window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // On Windows the translucency needs the frameless flag set above.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

QPushButton *OpticalPanel::addButton(const QRect &geometry, const char *picture,
                                     const QString &toolTip)
{
    auto *button = new QPushButton(this);
    button->setGeometry(geometry);
    button->setIconSize(geometry.size());
    button->setIcon(QIcon(QString::fromLatin1(picture)));
    button->setToolTipDuration(3000);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *OpticalPanel::addLabel(const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPointSize(16);
    label->setFont(font);
    label->setTextFormat(Qt::AutoText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    return label;
}

void OpticalPanel::buildSideChannelPanel()
{
    setObjectName(QStringLiteral("dockWidgetContents_leftbutton"));
    setGeometry(0, 0, 208, 48);
    m_zoomOut = addButton({0, 0, 48, 48}, "images/Optical_Zoomout.png",
                          QStringLiteral("Optical Zoom Out"));
    m_autoFocus = addButton({48, 0, 48, 48}, "images/AF_Active.png", QStringLiteral("Auto Focus"));
    m_zoomIn = addButton({96, 0, 48, 48}, "images/Optical_Zoomin.png",
                         QStringLiteral("Optical Zoom In"));
    m_label = addLabel(QStringLiteral("opticalScaleLabel"), {144, 0, 110, 48});
}

void OpticalPanel::buildZoomControlPanel()
{
    setObjectName(QStringLiteral("dockWidgetContents_leftbutton2"));
    setGeometry(0, 0, 400, 48);
    // The tooltips are the viewer's Chinese texts: "zoom out", "zoom in", "autofocus".
    m_zoomOut = addButton({0, 0, 32, 32}, "images/Optical_Zoomout.png",
                          QString::fromLocal8Bit("缩小"));
    m_slider = new QSlider(Qt::Horizontal, this);
    // Spans x = 34 to 154, which leaves 2 pixels to the button that ends at 32 and to the one that
    // starts at 156.
    m_slider->setGeometry(34, 8, 120, 20);
    m_slider->setRange(0, 255);
    m_slider->setPageStep(14);
    // Without tracking, a drag emits valueChanged when the handle is released, not at each step on
    // the way.
    m_slider->setTracking(false);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_zoomIn = addButton({156, 0, 32, 32}, "images/Optical_Zoomin.png",
                         QString::fromLocal8Bit("放大"));
    m_autoFocus = addButton({188, 0, 32, 32}, "images/AF_Active.png",
                            QString::fromLocal8Bit("自动聚焦"));
    m_label = addLabel(QStringLiteral("opticalScaleLabel2"), {220, 0, 64, 40});
}
