#pragma once

// Pictures of one colour, told apart after a lossy round trip (JPEG, scaling) by their
// colour: which of two sources a thumbnail came from.

#include <QColor>
#include <QImage>

namespace SolidPicture {

inline QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each channel within tolerance.
inline bool near(QColor a, QColor b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
           && qAbs(a.blue() - b.blue()) < tolerance;
}

inline QColor middle(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace SolidPicture
