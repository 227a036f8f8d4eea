#include "exiforientation.h"

#include <QTransform>

QImage ExifOrientation::upright(const QImage &stored, int orientation)
{
    // Orientation names where the stored picture's first row and first column belong:
    // 2 mirrored, 3 upside down, 4 flipped, 5 transposed, 6 turned left (so turn it
    // right), 7 transversed, 8 turned right.
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(270)).mirrored(true, false);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}
