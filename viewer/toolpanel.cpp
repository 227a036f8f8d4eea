/*
 * Fills a panel with picture buttons of one size, then turns the panel from a child widget into a
 * frameless window of its own.
 */
#include "toolpanel.h"

#include "qmtoolbutton.h"

ToolPanel::ToolPanel(QWidget *mainWindow, const QString &objectName, const QRect &geometry,
                     int buttonSize, int hoverSize)
    : QWidget(mainWindow)
    , m_buttonSize(buttonSize)
    , m_hoverSize(hoverSize)
{
    setObjectName(objectName);
    setGeometry(geometry);
}

QMToolButton *ToolPanel::addButton(const Entry &entry)
{
    auto *button = new QMToolButton(this);
    // Tooltips are held in the local 8-bit encoding.
    button->configure(entry.x, entry.y, m_buttonSize, m_hoverSize,
                      QPixmap(QString::fromLatin1(entry.normalPicture)),
                      QPixmap(QString::fromLatin1(entry.pressedPicture)),
                      QString::fromLocal8Bit(entry.toolTip));
    return button;
}

void ToolPanel::makeToolWindow(Qt::WindowFlags kind)
{
    // Changing the flags hides a widget, so a panel has to be shown after this call. From here on
    // move() takes screen coordinates, no longer the main window's.
    setWindowFlags(kind | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}
