#include "exifblock.h"

namespace {

enum Tag : quint16 {
    Compression = 0x0103,
    Orientation = 0x0112,
    ThumbnailOffset = 0x0201, // JPEGInterchangeFormat
    ThumbnailLength = 0x0202, // JPEGInterchangeFormatLength
};
enum Type : quint16 { Short = 3, Long = 4 };
const quint16 JpegCompression = 6;
const int EntrySize = 12;

// Reads numbers of the block's byte order; every read is checked by the caller.
class TiffBytes
{
public:
    explicit TiffBytes(const QByteArray &bytes) : bytes(bytes), little(bytes.startsWith("II")) {}

    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= bytes.size(); }
    quint16 u16(qint64 at) const
    {
        const quint16 a = byte(at), b = byte(at + 1);
        return little ? quint16(a | b << 8) : quint16(a << 8 | b);
    }
    quint32 u32(qint64 at) const
    {
        const quint32 a = u16(at), b = u16(at + 2);
        return little ? a | b << 16 : a << 16 | b;
    }
    const QByteArray &data() const { return bytes; }

private:
    quint8 byte(qint64 at) const { return quint8(bytes.at(int(at))); }
    const QByteArray &bytes;
    const bool little;
};

// One directory entry's single SHORT or LONG value; false for any other shape.
bool value(const TiffBytes &tiff, qint64 entry, quint32 *out)
{
    const quint16 type = tiff.u16(entry + 2);
    if (tiff.u32(entry + 4) != 1 || (type != Short && type != Long))
        return false;
    *out = type == Short ? tiff.u16(entry + 8) : tiff.u32(entry + 8);
    return true;
}

// Calls take(tag, entry) for each entry of the directory at offset; returns the offset
// of the next directory, or 0 when there is none or the directory does not fit.
template<typename Take>
quint32 walkDirectory(const TiffBytes &tiff, qint64 offset, Take take)
{
    if (!tiff.has(offset, 2))
        return 0;
    const int count = tiff.u16(offset);
    const qint64 first = offset + 2;
    if (!tiff.has(first, qint64(count) * EntrySize + 4))
        return 0;
    for (int i = 0; i < count; ++i)
        take(tiff.u16(first + i * EntrySize), first + i * EntrySize);
    return tiff.u32(first + qint64(count) * EntrySize);
}

} // namespace

ExifBlock ExifBlock::parse(const QByteArray &bytes)
{
    ExifBlock block;
    const TiffBytes tiff(bytes);
    if (!tiff.has(0, 8) || !(bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))))
        return block;
    const quint32 first = tiff.u32(4);
    const quint32 second = walkDirectory(tiff, first, [&](quint16 tag, qint64 entry) {
        quint32 v = 0;
        if (tag == Orientation && value(tiff, entry, &v) && v >= 1 && v <= 8)
            block.orientation = int(v);
    });
    if (second == 0 || second == first)
        return block;
    quint32 offset = 0, length = 0, compression = JpegCompression;
    walkDirectory(tiff, second, [&](quint16 tag, qint64 entry) {
        if (tag == ThumbnailOffset)
            value(tiff, entry, &offset);
        else if (tag == ThumbnailLength)
            value(tiff, entry, &length);
        else if (tag == Compression)
            value(tiff, entry, &compression);
    });
    // Thumbnails kept as strips of pixels (Compression 1) are rare and not read here.
    if (compression == JpegCompression && offset > 0 && length > 2 && tiff.has(offset, length)
        && bytes.mid(int(offset), 2) == "\xFF\xD8")
        block.thumbnail = bytes.mid(int(offset), int(length));
    return block;
}
