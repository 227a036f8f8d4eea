/*
 * Colours a borderless button by replacing its palette on enter, leave, press and release, and
 * emits clicked itself because the base class mouse handlers are not called. Each colour starts
 * from the palette saved at construction, so changes do not pile up.
 */
#include "qmbutton.h"

QMButton::QMButton(QWidget *parent)
    : QPushButton(parent)
    , m_savedPalette(palette())
{
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
}

void QMButton::usePalette(QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = m_savedPalette;
    p.setColor(role, colour); // every colour group
    // Only the red fill of a press also turns the text green; the hover fill keeps the saved text
    // colour.
    if (role == QPalette::Button && colour == QColor(Qt::red))
        p.setColor(QPalette::ButtonText, Qt::green);
    setPalette(p);
    setAutoFillBackground(true);
}

void QMButton::useWeight(int weight)
{
    // Its own font in another weight: a size chosen to fit the button stays.
    QFont f = font();
    f.setWeight(weight);
    setFont(f);
}

void QMButton::enterEvent(QEvent *)
{
    m_hovered = true;
    usePalette(QPalette::Button, Qt::green);
}

void QMButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    setPalette(m_savedPalette);
}

void QMButton::mousePressEvent(QMouseEvent *)
{
    emit clicked(false);
    usePalette(QPalette::Button, Qt::red);
    useWeight(QFont::Bold);
}

void QMButton::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked(false);
    usePalette(QPalette::Button, Qt::green);
    useWeight(QFont::Normal);
}
