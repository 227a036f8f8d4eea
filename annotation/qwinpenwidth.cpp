/*
 * Builds the line-width pop-up: a click on a radio button runs its slot, which emits the button's
 * index as a pen command. Texts, Slots and PenChoices::Widths are parallel tables in button order
 * and must change together. selectWidth maps a width back to its button and emits nothing, since
 * only clicked is connected.
 */
#include "qwinpenwidth.h"

#include "penchoices.h"
#include "pickerbuttons.h"

#include <QCursor>
#include <QPainter>
#include <QRadioButton>

namespace {
const char *const Texts[] = {"1", "3", "5", "10", "20", "30"};
using Slot = void (QWinPenWidth::*)();
const Slot Slots[] = {&QWinPenWidth::ratiobutton_clicked,  &QWinPenWidth::ratiobutton2_clicked,
                      &QWinPenWidth::ratiobutton3_clicked, &QWinPenWidth::ratiobutton4_clicked,
                      &QWinPenWidth::ratiobutton5_clicked, &QWinPenWidth::ratiobutton6_clicked};
} // namespace

QWinPenWidth::QWinPenWidth(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    resize(170, 190);
    for (int i = 0; i < Count; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(Texts[i]), this);
        b->setObjectName(PickerButtons::objectName(i));
        b->setGeometry(10, 10 + 30 * i, 89, 16);
        connect(b, &QRadioButton::clicked, this, Slots[i]);
        m_buttons[i] = b;
    }
    m_buttons[0]->setChecked(true);
    move(QCursor::pos());
}

void QWinPenWidth::selectWidth(int width)
{
    // Stays -1 when no offered width matches, which makes checkOnly clear every button; width 10
    // gives index 3.
    int index = -1;
    for (int i = 0; i < Count; ++i)
        if (PenChoices::Widths[i] == width)
            index = i;
    PickerButtons::checkOnly(m_buttons, index);
}

void QWinPenWidth::ratiobutton_clicked() { emit set_pen(0); }
void QWinPenWidth::ratiobutton2_clicked() { emit set_pen(1); }
void QWinPenWidth::ratiobutton3_clicked() { emit set_pen(2); }
void QWinPenWidth::ratiobutton4_clicked() { emit set_pen(3); }
void QWinPenWidth::ratiobutton5_clicked() { emit set_pen(4); }
void QWinPenWidth::ratiobutton6_clicked() { emit set_pen(5); }

void QWinPenWidth::paintEvent(QPaintEvent *)
{
    // Each sample line sits beside the button of its width.
    QPainter painter(this);
    for (int i = 0; i < Count; ++i) {
        const int width = PenChoices::Widths[i];
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        // Rows are 30 apart, so even the thickest sample fits: the last line is centred on y 165
        // with width 30 and covers 150 to 180 of the 190 high window.
        painter.drawLine(50, 15 + 30 * i, 160, 15 + 30 * i);
    }
}
