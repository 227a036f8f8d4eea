#include "jpegheader.h"

namespace {

const quint8 StartOfImage = 0xD8, StartOfScan = 0xDA, EndOfImage = 0xD9, App1 = 0xE1;

quint8 byteAt(const QByteArray &bytes, int at)
{
    return quint8(bytes.at(at));
}

// SOF0–SOF15 carry the frame's size; C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning) share the range but are no frames.
bool isFrame(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// RST0–RST7 and TEM stand alone, without a length.
bool standsAlone(quint8 marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

} // namespace

JpegHeader JpegHeader::read(const QByteArray &bytes)
{
    JpegHeader header;
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != StartOfImage)
        return header;
    bool exifSeen = false;
    int at = 2;
    while (at + 1 < bytes.size()) {
        if (byteAt(bytes, at) != 0xFF)
            break; // not a marker where one must be
        const quint8 marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (standsAlone(marker))
            continue;
        if (marker == StartOfScan || marker == EndOfImage || at + 2 > bytes.size())
            break;
        const int length = byteAt(bytes, at) << 8 | byteAt(bytes, at + 1); // counts itself
        if (length < 2 || at + length > bytes.size())
            break;
        const int body = at + 2, bodyLength = length - 2;
        if (isFrame(marker) && bodyLength >= 5) { // precision, height, width
            const QSize size(byteAt(bytes, body + 3) << 8 | byteAt(bytes, body + 4),
                             byteAt(bytes, body + 1) << 8 | byteAt(bytes, body + 2));
            if (!size.isEmpty()) // a height of 0 waits for a DNL marker after the scan
                header.size = size;
            break; // the EXIF block comes before the frame
        }
        if (marker == App1 && !exifSeen && bodyLength >= 6
            && bytes.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
            exifSeen = true;
            header.exif = ExifBlock::parse(bytes.mid(body + 6, bodyLength - 6));
        }
        at += length;
    }
    return header;
}
