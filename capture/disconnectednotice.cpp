/*
 * Builds a hidden, styled label on the view and recentres it from an event filter whenever the
 * view is resized.
 */
#include "disconnectednotice.h"

#include <QEvent>

DisconnectedNotice::DisconnectedNotice(QWidget *view, int pointSize, int top)
    : QLabel(view)
    , m_top(top)
{
    setText(QStringLiteral("The camera was disconnected"));
    // A pointSize of 20 gives 10px of padding above and below, 20px at the sides and 20pt text.
    setStyleSheet(QStringLiteral("QLabel{color:white;background:rgba(160,0,0,200);padding:%1px %2px;font-size:%3pt;}")
                      .arg(pointSize / 2)
                      .arg(pointSize)
                      .arg(pointSize));
    adjustSize();
    hide();
    view->installEventFilter(this);
}

void DisconnectedNotice::showOverPicture()
{
    place();
    show();
    raise();
}

void DisconnectedNotice::place()
{
    // A 640 wide view and a 240 wide label give x = 200.
    move((parentWidget()->width() - width()) / 2, m_top);
}

bool DisconnectedNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}
