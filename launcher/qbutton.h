#pragma once

#include <QPixmap>
#include <QPushButton>

// A flat picture button of the navigator. It shows its hover picture and grows while the
// pointer is over it, and reports a click at every release, wherever the pointer is.
class QButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QButton(QWidget *parent);

    QPixmap pressedPixmap;
    QPixmap releasedPixmap;
    QPixmap hoverPixmap;
    QPixmap normalPixmap;
    bool hovered = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showAs(const QPixmap &pixmap, bool hover, int size);
};
