/*
 * Fills a pop-up with a button for each offered camera size and carries out the choice.
 * fillResolutions queries the camera and places the buttons; a click runs the matching slot from
 * EntrySlots, which sets the resolution, tells the video item whether to double the picture and
 * then emits the resulting size. videoItem has to be set first: without it no button is made, and
 * the slots rely on it.
 */
#include "qwinresolution.h"

#include "capture/opencvvideoitem.h"
#include "fittedtext.h"
#include "qmbutton.h"

#include <QCursor>
#include <QSize>
#include <QVector>

namespace {
using Slot = void (QWinResolution::*)();

// Entry `number` is at position number - 1, as in m_entries, so the order has to stay in step with
// the numbers the slots pass on.
const Slot EntrySlots[QWinResolution::EntryCount] = {
    &QWinResolution::button1_clicked,  &QWinResolution::button2_clicked,
    &QWinResolution::button3_clicked,  &QWinResolution::button4_clicked,
    &QWinResolution::button5_clicked,  &QWinResolution::button6_clicked,
    &QWinResolution::button7_clicked,  &QWinResolution::button8_clicked,
    &QWinResolution::button9_clicked,  &QWinResolution::button10_clicked,
    &QWinResolution::button11_clicked, &QWinResolution::button12_clicked,
    &QWinResolution::button13_clicked,
};
const int EntryHeight = 24;
// A longer table is not a camera's: the list stays empty.
const int MostSizes = 64;
} // namespace

QWinResolution::QWinResolution(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
}

QMButton *QWinResolution::entry(int number) const
{
    return number >= 1 && number <= EntryCount ? m_entries[number - 1] : nullptr;
}

void QWinResolution::fillResolutions()
{
    if (!videoItem)
        return;
    CCameraDS &camera = videoItem->camera;
    QVector<QSize> table;
    int n = 0;
    camera.listResolutions(table, n);
    if (n > MostSizes)
        return;
    // One row more than n, for the doubled size: three sizes give 24 * 3 + 24 = 96 pixels.
    resize(76, EntryHeight * n + EntryHeight);
    if (n >= 1)
        addEntry(1, camera.widestWidth * 2, camera.widestHeight * 2);
    // Entry 1 is taken, so at most 12 listed sizes follow.
    for (int j = 0; j < qMin(n, EntryCount - 1) && j < table.size(); ++j)
        addEntry(j + 2, table[j].width(), table[j].height());
    const QPoint pointer = QCursor::pos();
    // Uses the height set above: with the pointer at y = 600 and a height of 96 the list starts at
    // 489 and ends 15 pixels above the pointer.
    move(pointer.x(), pointer.y() - height() - 15);
}

void QWinResolution::addEntry(int number, int width, int height)
{
    auto *button = new QMButton(this);
    button->setGeometry(6, EntryHeight * (number - 1), 64, EntryHeight);
    const QString text = QString::asprintf("%dx%d", width, height);
    // The width is the 64 pixels set by setGeometry, which therefore has to come first.
    button->setFont(fittedFont(button->font(), text, button->width()));
    button->setText(text);
    button->setFlat(true);
    connect(button, &QMButton::clicked, this, EntrySlots[number - 1]);
    m_entries[number - 1] = button;
}

void QWinResolution::button1_clicked()
{
    CCameraDS &camera = videoItem->camera;
    const int w = camera.widestWidth;
    const int h = camera.widestHeight;
    camera.setResolution(w, h);
    // The camera runs at its plain widest size and the video item does the doubling: 1600x1200 is
    // announced as 3200x2400.
    videoItem->setDoubleSize(true);
    emit resolutionChangedsignal(2 * w, 2 * h);
}

void QWinResolution::chooseListedSize(int number)
{
    CCameraDS &camera = videoItem->camera;
    int w = 0, h = 0;
    // Entry 5 shows table[3] and asks for capability 6. `number` must be at least 2, or the index
    // would be negative.
    camera.resolutionAt(2 * (number - 2), w, h);
    camera.setResolution(w, h);
    videoItem->setDoubleSize(false);
    emit resolutionChangedsignal(w, h);
}

void QWinResolution::button2_clicked() { chooseListedSize(2); }
void QWinResolution::button3_clicked() { chooseListedSize(3); }
void QWinResolution::button4_clicked() { chooseListedSize(4); }
void QWinResolution::button5_clicked() { chooseListedSize(5); }
void QWinResolution::button6_clicked() { chooseListedSize(6); }
void QWinResolution::button7_clicked() { chooseListedSize(7); }
void QWinResolution::button8_clicked() { chooseListedSize(8); }
void QWinResolution::button9_clicked() { chooseListedSize(9); }
void QWinResolution::button10_clicked() { chooseListedSize(10); }
void QWinResolution::button11_clicked() { chooseListedSize(11); }
void QWinResolution::button12_clicked() { chooseListedSize(12); }
void QWinResolution::button13_clicked() { chooseListedSize(13); }
