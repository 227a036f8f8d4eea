#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// One icon of the Breeze theme, named "category/name" ("actions/zoom-in"), rendered
// as a glyph in a chosen colour.
class ThemeIcon
{
public:
    explicit ThemeIcon(const QString &name);

    // The SVG file drawn for a glyph of this edge, or empty when the theme lacks the icon.
    QString fileFor(int glyphSize) const;

    // The glyph at glyphSize x glyphSize; the theme's text colour becomes textColour,
    // coloured parts (a red record dot) stay. A null image when the icon is missing.
    QImage render(int glyphSize, const QColor &textColour) const;

    static QString themeRoot();

private:
    QString category;
    QString iconName;
};
