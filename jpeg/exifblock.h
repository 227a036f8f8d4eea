#pragma once

#include <QByteArray>

// What a picture's EXIF block says about showing it: how the picture is turned
// (Orientation, 1–8 as in TIFF) and the small JPEG picture that cameras embed beside it
// (IFD1's JPEGInterchangeFormat and JPEGInterchangeFormatLength). The block is outside
// input: every count, offset and length is checked against its bytes, and whatever
// does not fit counts as absent.
class ExifBlock
{
public:
    // The TIFF structure that follows "Exif\0\0" in the APP1 segment.
    static ExifBlock parse(const QByteArray &tiff);

    int orientation = 1;  // 1 (upright) when absent or not one of 1–8
    QByteArray thumbnail; // the embedded JPEG, empty when there is none
};
