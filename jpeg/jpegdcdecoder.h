#pragma once

#include <QByteArray>
#include <QImage>

// A baseline JPEG at 1/8 of its size from the DC coefficients alone: one pixel per 8 × 8
// block, the block's mean. Every AC code must still be read to find the next block, but
// only skipped — no values, no inverse DCT — which costs a fraction of a decoder's
// reduced decode. For sequential Huffman-coded pictures of 8-bit precision, grey or
// YCbCr with sampling factors of 1 or 2, restart markers or not; anything else (see
// JpegScanSetup), damaged or cut-short data, gives a null image, and the caller decodes
// the picture the usual way. Safe on any thread.
class JpegDcDecoder
{
public:
    // RGB32, ceil(width / 8) × ceil(height / 8); null when not decoded.
    static QImage decode(const QByteArray &data);
};
