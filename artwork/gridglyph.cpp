/*
 * Reads a layout name into column and row counts and draws that many filled rectangles on a
 * transparent square.
 */
#include "gridglyph.h"

#include <QPainter>
#include <QRegularExpression>

GridGlyph::GridGlyph(int columns, int rows) : columns(columns), rows(rows) {}

GridGlyph GridGlyph::fromName(const QString &name)
{
    const QRegularExpression pattern("^grid-([1-9])x([1-9])$");
    const QRegularExpressionMatch match = pattern.match(name);
    // A zero or a count of two digits fails as well: "grid-10x2" yields the 0 x 0 glyph that
    // isValid() rejects.
    if (!match.hasMatch())
        return {0, 0};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

bool GridGlyph::isValid() const
{
    return columns > 0 && rows > 0;
}

// Call only on a valid glyph, since the cell sizes are divided by columns and rows.
QImage GridGlyph::render(int glyphSize, const QColor &colour) const
{
    QImage glyph(glyphSize, glyphSize, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    // Whole-pixel cells with a one-pixel gap keep the panes crisp at 32 and 48 pixels.
    const int margin = glyphSize / 8;
    const int gap = glyphSize >= 32 ? 2 : 1;
    const int width = glyphSize - 2 * margin;
    const int height = width * 3 / 4;  // the screen's landscape shape
    const int top = (glyphSize - height) / 2;
    const int cellWidth = (width - (columns - 1) * gap) / columns;
    const int cellHeight = (height - (rows - 1) * gap) / rows;
    // Pixels lost to integer division are split between both sides: 3x2 at glyph size 38 has width
    // 30, gap 2 and cells of 8, so 2 pixels remain and left is 4 + 1.
    const int left = margin + (width - columns * cellWidth - (columns - 1) * gap) / 2;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            painter.fillRect(left + column * (cellWidth + gap), top + row * (cellHeight + gap),
                             cellWidth, cellHeight, colour);
    return glyph;
}
