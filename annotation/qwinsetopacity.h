#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// Pop-up for the opacity of the current pen: a vertical slider 0 … 100, a label with
// the percentage and a black sample bar as opaque as the slider says. The slider's 0
// means 1 %: an invisible pen is never chosen.
class QWinSetOpacity : public QWidget
{
    Q_OBJECT

public:
    explicit QWinSetOpacity(QWidget *parent = nullptr);

    // Puts the slider at the nearest whole percentage of 0 < opacity <= 1; any other
    // value leaves it where it is.
    void setOpacityValue(double opacity);

    QLabel *captionLabel() const { return m_caption; }
    QLabel *valueLabel() const { return m_value; }
    QSlider *slider() const { return m_slider; }

signals:
    void set_opacity(int v);

public slots:
    void opacity(int i);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption;
    QLabel *m_value;
    QSlider *m_slider;
};
