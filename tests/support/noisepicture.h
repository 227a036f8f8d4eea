#pragma once

// A picture of noise: PNG cannot compress it, so it is large and slow to save, and every
// pixel shows whether it was written whole. The same seed gives the same picture.

#include <QImage>
#include <QRandomGenerator>

inline QImage noisePicture(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        random.fillRange(line, image.width());
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u; // opaque
    }
    return image;
}
