#pragma once

#include <QWidget>

class QMToolButton;

// One of the viewer's button panels: a small frameless window with a translucent
// background, a tool window of the main window so it stays above the picture and goes
// with it. Its picture buttons all have one normal and one hovered size.
class ToolPanel : public QWidget
{
    Q_OBJECT

public:
    // A button of the panel: its place, tooltip and its two pictures.
    struct Entry
    {
        int x;
        int y;
        const char *toolTip;
        const char *normalPicture;
        const char *pressedPicture;
    };

    ToolPanel(QWidget *mainWindow, const QString &objectName, const QRect &geometry,
              int buttonSize, int hoverSize);

    QMToolButton *addButton(const Entry &entry);

    // After the buttons exist: the window flags, translucency, no focus. The panels
    // never take the focus, so clicking them leaves the main window active.
    void makeToolWindow(Qt::WindowFlags kind);

private:
    int m_buttonSize;
    int m_hoverSize;
};
