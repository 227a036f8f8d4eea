/*
 * Turns a slider position into an opacity percentage: every change of the slider's value, by the
 * user or through setOpacityValue, runs opacity, which updates the label, repaints the sample bar
 * and emits set_opacity. Setting the value the slider already has emits nothing.
 */
#include "qwinsetopacity.h"

#include <QLabel>
#include <QPainter>
#include <QSlider>

namespace {
QString percent(int p)
{
    return QString::asprintf("%d%%", p);
}
} // namespace

QWinSetOpacity::QWinSetOpacity(QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_caption(new QLabel(QStringLiteral("Opacity"), this))
    , m_value(new QLabel(percent(100), this))
    , m_slider(new QSlider(Qt::Vertical, this))
{
    resize(80, 160);
    m_caption->setGeometry(10, 130, 41, 20);
    m_value->setGeometry(20, 10, 41, 20);
    m_slider->setGeometry(55, 5, 20, 150);
    m_slider->setRange(0, 100);
    // Set before the connection below, so construction does not emit set_opacity.
    m_slider->setValue(100);
    connect(m_slider, &QSlider::valueChanged, this, &QWinSetOpacity::opacity);
}

void QWinSetOpacity::setOpacityValue(double opacity)
{
    // Rounded, not truncated: 0.29 * 100 is 28.999… in binary.
    if (opacity > 0 && opacity <= 1)
        m_slider->setValue(qRound(opacity * 100));
}

void QWinSetOpacity::opacity(int i)
{
    // Also catches tiny opacities from setOpacityValue: 0.004 rounds to slider 0 and is emitted as
    // 1.
    const int p = i >= 1 ? i : 1;
    m_value->setText(percent(p));
    update();
    emit set_opacity(p);
}

void QWinSetOpacity::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor sample(0, 0, 0, m_slider->value() * 255 / 100);
    painter.setPen(QPen(sample, 30, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawLine(30, 35, 30, 120);
}
