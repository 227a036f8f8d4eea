#pragma once

#include <QColor>
#include <QImage>

// The glyph of a split layout: a screen divided into columns x rows panes. The theme
// has a two-pane split only, so the comparison tool's seven layouts are drawn here.
class GridGlyph
{
public:
    GridGlyph(int columns, int rows);

    // Parses "grid-<columns>x<rows>"; a glyph of 0 x 0 when the text does not fit.
    static GridGlyph fromName(const QString &name);
    bool isValid() const;

    QImage render(int glyphSize, const QColor &colour) const;

private:
    int columns;
    int rows;
};
