/*
 * Builds the line-style pop-up: each radio button is wired to its own slot, which emits a fixed
 * style command, and paintEvent draws the sample line beside it. Slots, the emitted numbers and
 * PenChoices::Styles all follow button order, so reordering one means reordering the others.
 * selectStyle goes the opposite way: it moves the check mark without emitting set_pen, because
 * setChecked does not raise clicked.
 */
#include "qwinpenstyle.h"

#include "penchoices.h"
#include "pickerbuttons.h"

#include <QCursor>
#include <QPainter>
#include <QRadioButton>

namespace {
using Slot = void (QWinPenStyle::*)();
const Slot Slots[] = {&QWinPenStyle::ratiobutton_clicked, &QWinPenStyle::ratiobutton2_clicked,
                      &QWinPenStyle::ratiobutton3_clicked, &QWinPenStyle::ratiobutton4_clicked,
                      &QWinPenStyle::ratiobutton5_clicked};
} // namespace

QWinPenStyle::QWinPenStyle(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    resize(170, 160);
    for (int i = 0; i < Count; ++i) {
        auto *b = new QRadioButton(this);
        b->setObjectName(PickerButtons::objectName(i));
        b->setGeometry(10, 10 + 30 * i, 89, 16);
        connect(b, &QRadioButton::clicked, this, Slots[i]);
        m_buttons[i] = b;
    }
    m_buttons[0]->setChecked(true);
    // Placed once, at construction; showing the same object again later does not move it to the
    // pointer.
    move(QCursor::pos());
}

void QWinPenStyle::selectStyle(int style)
{
    // Qt::SolidLine is 1, so style n is button n.
    PickerButtons::checkOnly(m_buttons, style >= 1 && style <= Count ? style - 1 : -1);
}

void QWinPenStyle::ratiobutton_clicked() { emit set_pen(10); }
void QWinPenStyle::ratiobutton2_clicked() { emit set_pen(11); }
void QWinPenStyle::ratiobutton3_clicked() { emit set_pen(12); }
void QWinPenStyle::ratiobutton4_clicked() { emit set_pen(13); }
void QWinPenStyle::ratiobutton5_clicked() { emit set_pen(14); }

void QWinPenStyle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < Count; ++i) {
        painter.setPen(QPen(Qt::black, 3, PenChoices::Styles[i], Qt::FlatCap, Qt::RoundJoin));
        painter.drawLine(50, 15 + 30 * i, 160, 15 + 30 * i);
    }
}
