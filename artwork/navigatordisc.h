#pragma once

#include <QImage>
#include <QStringList>

// The launcher's background: an opaque round disc that becomes the window's shape,
// with the glyphs of the seven tools under the launcher's transparent buttons.
class NavigatorDisc
{
public:
    explicit NavigatorDisc(int size);

    // Null when a glyph's icon is missing; missingIcons() then names it.
    QImage render() const;
    QStringList missingIcons() const;

private:
    void paintDisc(QImage &image) const;
    bool paintButtons(QImage &image) const;

    int size;
};
