#pragma once

#include <QPalette>
#include <QPushButton>

// The viewer's flat text button: green while hovered, red while held. It clicks twice
// per click, once on the press and once on the release, so its receivers run twice.
class QMButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QMButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void usePalette(QPalette::ColorRole role, const QColor &colour);
    void useWeight(int weight);

    bool m_hovered = false;
    QPalette m_savedPalette;
};
