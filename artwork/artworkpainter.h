#pragma once

#include "artworkentry.h"

#include <QImage>
#include <QString>

// Makes the picture of one table entry.
class ArtworkPainter
{
public:
    // A null image when the entry's source is missing or unknown; error() says which.
    QImage paint(const ArtworkEntry &entry);
    QString error() const;

private:
    QImage paintPicture(const QString &what, int size);
    QImage glyph(const QString &source, int glyphSize, const QColor &colour);

    QString lastError;
};
