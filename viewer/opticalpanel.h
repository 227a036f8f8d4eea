#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

// The optical zoom and autofocus buttons at the bottom left. Kind 1 serves the document
// camera reached over its side channel: three big buttons and the zoom ratio. Kind 2
// serves any other camera with a zoom control: small buttons around a zoom slider.
class OpticalPanel : public QWidget
{
    Q_OBJECT

public:
    enum Kind { SideChannel = 1, ZoomControl = 2 };

    OpticalPanel(QWidget *mainWindow, Kind kind);

    Kind kind() const { return m_kind; }
    QPushButton *zoomOutButton() const { return m_zoomOut; }
    QPushButton *autoFocusButton() const { return m_autoFocus; }
    QPushButton *zoomInButton() const { return m_zoomIn; }
    // Kind 2 only; null in kind 1.
    QSlider *zoomSlider() const { return m_slider; }
    QLabel *scaleLabel() const { return m_label; }

private:
    QPushButton *addButton(const QRect &geometry, const char *picture, const QString &toolTip);
    QLabel *addLabel(const QString &name, const QRect &geometry);
    void buildSideChannelPanel();
    void buildZoomControlPanel();

    Kind m_kind;
    QPushButton *m_zoomOut = nullptr;
    QPushButton *m_autoFocus = nullptr;
    QPushButton *m_zoomIn = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_label = nullptr;
};
