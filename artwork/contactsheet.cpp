/*
 * Lays the added pictures out left to right in the order they were added, then paints them with
 * their names. Positions are settled in a first pass because the sheet's height has to be known
 * before the image can be created.
 */
#include "contactsheet.h"

#include <QFont>
#include <QPainter>

namespace {
constexpr int SheetWidth = 1100;
constexpr int CellWidth = 150;
constexpr int LabelHeight = 18;
constexpr int Spacing = 12;
const QColor Background(0x16, 0x17, 0x18);
const QColor LabelColour(0xc8, 0xcc, 0xd0);
}  // namespace

void ContactSheet::add(const QString &name, const QImage &picture)
{
    cells.append({name, picture});
}

QImage ContactSheet::render() const
{
    // First pass: flow the cells into rows as tall as their tallest picture.
    struct Placed {
        // Points into cells, which stays unchanged while render() runs.
        const Cell *cell;
        QPoint at;
    };
    QVector<Placed> placed;
    QVector<int> rowHeights;
    int x = Spacing, y = Spacing, rowHeight = 0;
    for (const Cell &cell : cells) {
        const int width = qMax(CellWidth, cell.picture.width() + Spacing);
        // With cells of 150 from x 12, the seventh ends at 1062 and fits in 1100; the eighth would
        // end at 1212 and opens a new row.
        if (x + width > SheetWidth) {
            y += rowHeight + LabelHeight + Spacing;
            x = Spacing;
            rowHeight = 0;
        }
        placed.append({&cell, QPoint(x, y)});
        rowHeight = qMax(rowHeight, cell.picture.height());
        x += width;
    }
    // The loop does not close the last row, so its height is added here; an empty sheet comes out
    // 42 pixels high.
    const int height = y + rowHeight + LabelHeight + Spacing;

    QImage sheet(SheetWidth, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Background);
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(LabelColour);
    for (const Placed &p : placed) {
        painter.drawImage(p.at, p.cell->picture);
        const QRect label(p.at.x(), p.at.y() + p.cell->picture.height() + 2, CellWidth - 4, LabelHeight);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, p.cell->name);
    }
    return sheet;
}
