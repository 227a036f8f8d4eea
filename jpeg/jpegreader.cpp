/*
 * Wraps TurboJPEG's decompressor in static calls: a caller picks a denominator from its display
 * scale, may ask for the size alone, and then decodes. Both calls that take data make their own
 * decoder handle and destroy it before returning, so calls share nothing. Failure comes back as an
 * invalid size or a null image.
 */
#include "jpegreader.h"

#include <turbojpeg.h>

int JpegReader::denominatorFor(qreal scale)
{
    int denominator = 1;
    // Scale 0.3 passes at 1 (0.6) and stops at 2 (1.2), giving 2; zero or a negative scale runs to
    // 8.
    while (denominator < 8 && scale * denominator * 2 <= 1)
        denominator *= 2;
    return denominator;
}

QSize JpegReader::size(const QByteArray &data)
{
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return QSize();
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    const bool read = tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char *>(data.constData()),
                                          static_cast<unsigned long>(data.size()), &width, &height,
                                          &subsampling, &colourSpace) == 0;
    tjDestroy(decoder);
    return read && width > 0 && height > 0 ? QSize(width, height) : QSize();
}

QImage JpegReader::read(const QByteArray &data, int denominator)
{
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return QImage();
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const unsigned long size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    QImage image;
    if (tjDecompressHeader3(decoder, bytes, size, &width, &height, &subsampling, &colourSpace) == 0
        && width > 0 && height > 0) {
        const tjscalingfactor factor = {1, denominator};
        // TJSCALED rounds up: width 101 at 1/8 gives 13. The decoder chooses its reduction from
        // these dimensions, so they must match the factor.
        image = QImage(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
        // Little-endian RGB32 is B, G, R, 0xFF in memory: TurboJPEG's BGRX, whose filler
        // byte it sets to 0xFF.
        if (image.isNull()
            || tjDecompress2(decoder, bytes, size, image.bits(), image.width(),
                             int(image.bytesPerLine()), image.height(), TJPF_BGRX, 0) != 0)
            image = QImage();
    }
    tjDestroy(decoder);
    return image;
}
