#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// JPEG pictures decoded by TurboJPEG straight into 32-bit pixels, at full size or at
// 1/2, 1/4 or 1/8 of it: the decoder scales in the DCT, so a reduced picture costs a
// fraction of a full one. Safe on any thread (a decoder instance per call).
class JpegReader
{
public:
    // The largest of 1, 2, 4 or 8 whose reduced picture still holds scale × the full
    // size in pixels: what a pane showing the picture at that scale needs.
    static int denominatorFor(qreal scale);

    // The picture's size as TurboJPEG reads it from the headers, without decoding;
    // invalid when it cannot read them.
    static QSize size(const QByteArray &data);

    // The picture reduced by denominator, as RGB32; a null image when TurboJPEG cannot
    // decode it (not a JPEG, damaged, a colour space it does not convert).
    static QImage read(const QByteArray &data, int denominator);
};
