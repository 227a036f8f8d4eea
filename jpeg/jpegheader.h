#pragma once

#include "exifblock.h"

#include <QByteArray>
#include <QSize>

// The headers of a JPEG file before its first scan, as far as the bytes given hold
// them (the head of a file will do): the picture's size from its frame header and its
// EXIF block (the first APP1 segment that starts "Exif\0\0"). Outside input: a segment
// whose length runs past the bytes ends the reading, and what was not reached counts
// as absent.
class JpegHeader
{
public:
    static JpegHeader read(const QByteArray &bytes);

    QSize size; // invalid when no frame header was reached
    ExifBlock exif;
};
