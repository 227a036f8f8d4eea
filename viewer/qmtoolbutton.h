#pragma once

#include <QPixmap>
#include <QToolButton>

// The viewer's picture button. It does its own mouse handling: it grows over its
// neighbours while hovered, shows a pressed picture while held, and clicks on every
// release, wherever the pointer is by then. It never shows a sunken state.
class QMToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit QMToolButton(QWidget *parent = nullptr);
    ~QMToolButton() override;

    // Shown while the pointer is outside; also the pressed picture until one is set.
    void setNormalPixmap(const QPixmap &pixmap);
    // Shown when the pointer enters and after a release.
    void setHoverPixmap(const QPixmap &pixmap);
    void setPressedPixmap(const QPixmap &pixmap);
    void setSizes(int normalWidth, int normalHeight, int hoverWidth, int hoverHeight);
    void place(int x, int y, int width, int height);

    // Its pictures anew: normal (also on hover and after release) and pressed.
    void setPictures(const QPixmap &normalPicture, const QPixmap &pressedPicture);

    // The viewer's standard set-up: sizes, place, pictures, tooltip shown for 3000 ms.
    void configure(int x, int y, int normal, int hover, const QPixmap &normalPicture,
                   const QPixmap &pressedPicture, const QString &toolTip);

    const QPixmap &normalPixmap() const { return *m_normal; }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void showPicture(const QPixmap &pixmap);
    void resizeTo(const QSize &size);

    QPixmap *m_normal;
    QPixmap *m_pressed;
    QPixmap *m_released;
    QPixmap *m_hover;
    bool m_hovered = false;
    QSize m_hoverSize{32, 32};
    QSize m_normalSize{16, 16};
};
