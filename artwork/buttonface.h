#pragma once

#include "artworkentry.h"

#include <QColor>
#include <QImage>

// Dresses a glyph as a button picture of one size: the light backdrop of the normal
// state, the highlight of the pressed state, or the halo of a cursor.
class ButtonFace
{
public:
    explicit ButtonFace(int size);

    // The edge of the glyph that fits inside this face.
    int glyphSize() const;
    // The colour the glyph should be rendered in for a look.
    static QColor glyphColour(ArtworkLook look);

    QImage dress(const QImage &glyph, ArtworkLook look, const QString &mark) const;

private:
    QImage backdrop(ArtworkLook look) const;
    void drawHalo(QImage &face, const QImage &glyph) const;
    void drawMark(QImage &face, ArtworkLook look, const QString &mark) const;
    QPoint glyphOrigin() const;

    int size;
};
