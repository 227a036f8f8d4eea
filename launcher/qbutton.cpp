#include "qbutton.h"

#include <QIcon>
#include <QMouseEvent>

namespace {
const int NormalSize = 48;
const int HoverSize = 56; // grows toward the right and the bottom
} // namespace

QButton::QButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

void QButton::mousePressEvent(QMouseEvent *event)
{
    // The base class is left out on purpose: the click is ours to report at the release.
    setIcon(QIcon(pressedPixmap));
    event->accept();
}

void QButton::mouseReleaseEvent(QMouseEvent *event)
{
    setIcon(QIcon(releasedPixmap));
    event->accept();
    emit clicked(false);
}

void QButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept(); // ends here: neither the base class nor the navigator sees it
}

void QButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept(); // a held button must not drag the navigator
}

void QButton::enterEvent(QEvent *)
{
    showAs(hoverPixmap, true, HoverSize);
    window()->raise();
    window()->activateWindow();
}

void QButton::leaveEvent(QEvent *)
{
    showAs(normalPixmap, false, NormalSize);
}

void QButton::showAs(const QPixmap &pixmap, bool hover, int size)
{
    setIcon(QIcon(pixmap));
    hovered = hover;
    raise();
    resize(size, size);
    setIconSize(QSize(size, size));
}
