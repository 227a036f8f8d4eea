#pragma once

#include <QImage>

// A picture stored turned or mirrored, as its EXIF Orientation (1–8) says, made upright.
class ExifOrientation
{
public:
    static QImage upright(const QImage &stored, int orientation);
    // Whether the upright picture's width is the stored picture's height.
    static bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
};
