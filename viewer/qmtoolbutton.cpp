/*
 * Swaps a button's icon and size as mouse events arrive, using four pixmaps that it owns and two
 * sizes, normal and hover. The base class mouse handlers are not called, so a mouse click is
 * reported by the release handler alone. The pixmaps start empty and the setters overwrite their
 * contents, so the pointers stay the same for the button's whole life.
 */
#include "qmtoolbutton.h"

#include <QIcon>

QMToolButton::QMToolButton(QWidget *parent)
    : QToolButton(parent)
    , m_normal(new QPixmap)
    , m_pressed(new QPixmap)
    , m_released(new QPixmap)
    , m_hover(new QPixmap)
{
    setFocusPolicy(Qt::NoFocus);
}

QMToolButton::~QMToolButton()
{
    delete m_normal;
    delete m_pressed;
    delete m_released;
    delete m_hover;
}

void QMToolButton::setNormalPixmap(const QPixmap &pixmap)
{
    *m_normal = pixmap;
    *m_pressed = pixmap;
    // Shown at once, while the hover and pressed setters only store their picture for a later
    // event.
    showPicture(pixmap);
}

void QMToolButton::setHoverPixmap(const QPixmap &pixmap)
{
    *m_hover = pixmap;
    *m_released = pixmap;
}

void QMToolButton::setPressedPixmap(const QPixmap &pixmap)
{
    *m_pressed = pixmap;
}

void QMToolButton::setSizes(int normalWidth, int normalHeight, int hoverWidth, int hoverHeight)
{
    m_normalSize = QSize(normalWidth, normalHeight);
    m_hoverSize = QSize(hoverWidth, hoverHeight);
}

void QMToolButton::place(int x, int y, int width, int height)
{
    setIconSize(QSize(width, height));
    setGeometry(x, y, width, height);
}

void QMToolButton::configure(int x, int y, int normal, int hover, const QPixmap &normalPicture,
                             const QPixmap &pressedPicture, const QString &toolTip)
{
    setSizes(normal, normal, hover, hover);
    place(x, y, normal, normal);
    setPictures(normalPicture, pressedPicture);
    setToolTipDuration(3000);
    setToolTip(toolTip);
}

void QMToolButton::setPictures(const QPixmap &normalPicture, const QPixmap &pressedPicture)
{
    setNormalPixmap(normalPicture);
    setHoverPixmap(normalPicture);
    // Has to come last, because setNormalPixmap also overwrites the pressed picture.
    setPressedPixmap(pressedPicture);
}

void QMToolButton::showPicture(const QPixmap &pixmap)
{
    setIcon(QIcon(pixmap));
}

void QMToolButton::resizeTo(const QSize &size)
{
    // The top-left corner stays: the button grows to the right and down.
    resize(size);
    setIconSize(size);
}

void QMToolButton::enterEvent(QEvent *)
{
    showPicture(*m_hover);
    m_hovered = true;
    // The grown button covers its neighbours only while it is above them in the stacking order.
    raise();
    resizeTo(m_hoverSize);
}

void QMToolButton::leaveEvent(QEvent *)
{
    showPicture(*m_normal);
    m_hovered = false;
    raise();
    resizeTo(m_normalSize);
}

void QMToolButton::mousePressEvent(QMouseEvent *)
{
    showPicture(*m_pressed);
}

void QMToolButton::mouseReleaseEvent(QMouseEvent *)
{
    showPicture(*m_released);
    emit clicked(false);
}

// Qt sends this in place of the second press. It changes no picture, but the release that follows
// still emits clicked, so a double click gives two.
void QMToolButton::mouseDoubleClickEvent(QMouseEvent *) {}

void QMToolButton::mouseMoveEvent(QMouseEvent *) {}
