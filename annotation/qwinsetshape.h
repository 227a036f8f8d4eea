#pragma once

#include "shape.h"

#include <QPixmap>
#include <QWidget>

class QPushButton;

// Pop-up for the shape of pens 1 to 3: six icon buttons in two rows of three (line,
// arrow, curve; rectangle, triangle, ellipse). The eraser, remove and fluorescent tools
// are not offered.
class QWinSetShape : public QWidget
{
    Q_OBJECT

public:
    explicit QWinSetShape(QWidget *parent = nullptr);

    static const int Count = 6;
    QPushButton *button(int index) const { return m_buttons[index]; }
    // The code button index (0 … 5) emits.
    static Shape::Code codeOf(int index);

signals:
    void set_shape(Shape::Code newShape);

public slots:
    void button1triggred();
    void button2triggred();
    void button3triggred();
    void button4triggred();
    void button5triggred();
    void button6triggred();

private:
    QPushButton *m_buttons[Count];
    QPixmap m_icons[Count];
};
