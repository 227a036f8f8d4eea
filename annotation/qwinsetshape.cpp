/*
 * Builds the shape pop-up from one table: row i of Choices supplies the icon of button i and the
 * code its slot emits through codeOf. Slots must stay in the same order as Choices, or a button
 * would emit another button's shape.
 */
#include "qwinsetshape.h"

#include <QPushButton>

namespace {
struct Choice
{
    // A relative path, so the icon is found only when the working directory holds the images
    // folder.
    const char *icon;
    Shape::Code code;
};
// Listed in display order, which differs from the numeric order of the codes: button 1 emits
// PenArrow, which is 7.
const Choice Choices[QWinSetShape::Count] = {
    {"images/penLine.png", Shape::PenLine},
    {"images/penArrow.png", Shape::PenArrow},
    {"images/penCurve.png", Shape::PenCurve},
    {"images/Rectangle_Normal.png", Shape::PenRect},
    {"images/Triangle_Normal.png", Shape::PenTriangle},
    {"images/Circle_Normal.png", Shape::PenEllipse},
};
using Slot = void (QWinSetShape::*)();
const Slot Slots[QWinSetShape::Count] = {
    &QWinSetShape::button1triggred, &QWinSetShape::button2triggred,
    &QWinSetShape::button3triggred, &QWinSetShape::button4triggred,
    &QWinSetShape::button5triggred, &QWinSetShape::button6triggred};
} // namespace

QWinSetShape::QWinSetShape(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    resize(96, 64);
    for (int i = 0; i < Count; ++i) {
        m_icons[i] = QPixmap(QString::fromLatin1(Choices[i].icon)); // missing: no icon
        auto *b = new QPushButton(this);
        // Fills rows of three from the left: index 4 lands at x 32, y 32.
        b->setGeometry(32 * (i % 3), 32 * (i / 3), 32, 32);
        b->setIconSize(QSize(32, 32));
        b->setIcon(QIcon(m_icons[i]));
        connect(b, &QPushButton::clicked, this, Slots[i]);
        m_buttons[i] = b;
    }
}

// The index is not checked, so callers must stay within 0 to Count - 1.
Shape::Code QWinSetShape::codeOf(int index)
{
    return Choices[index].code;
}

void QWinSetShape::button1triggred() { emit set_shape(codeOf(0)); }
void QWinSetShape::button2triggred() { emit set_shape(codeOf(1)); }
void QWinSetShape::button3triggred() { emit set_shape(codeOf(2)); }
void QWinSetShape::button4triggred() { emit set_shape(codeOf(3)); }
void QWinSetShape::button5triggred() { emit set_shape(codeOf(4)); }
void QWinSetShape::button6triggred() { emit set_shape(codeOf(5)); }
