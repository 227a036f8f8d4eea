#pragma once

// JPEG files as cameras and phones write them: an APP1 EXIF block right after the start
// of the image, whose first directory may give the Orientation and whose second holds
// the embedded thumbnail (a small JPEG), in either byte order. Offsets and lengths can be
// forged to test a reader's checks.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

class ExifJpeg
{
public:
    struct Block
    {
        bool bigEndian = false;
        int orientation = 0;  // 0: no Orientation entry
        QByteArray thumbnail; // empty: no second directory
        qint64 thumbnailOffset = -1; // forged values; -1: the true ones
        qint64 thumbnailLength = -1;
    };

    static QByteArray encode(const QImage &image, int quality = 85)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        return bytes;
    }

    // The TIFF structure of an EXIF block.
    static QByteArray tiff(const Block &b)
    {
        Writer w{b.bigEndian, {}};
        w.bytes = b.bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
        w.u32(8);
        const int entries0 = b.orientation ? 1 : 0;
        const quint32 ifd1 = 8 + 2 + 12 * entries0 + 4;
        w.u16(quint16(entries0));
        if (b.orientation)
            w.entry(0x0112, 3, quint32(b.orientation));
        w.u32(b.thumbnail.isEmpty() ? 0 : ifd1);
        if (!b.thumbnail.isEmpty()) {
            const quint32 data = ifd1 + 2 + 12 * 3 + 4;
            w.u16(3);
            w.entry(0x0103, 3, 6); // JPEG compression
            w.entry(0x0201, 4, quint32(b.thumbnailOffset >= 0 ? b.thumbnailOffset : data));
            w.entry(0x0202, 4, quint32(b.thumbnailLength >= 0 ? b.thumbnailLength : b.thumbnail.size()));
            w.u32(0);
            w.bytes += b.thumbnail;
        }
        return w.bytes;
    }

    // The JPEG with an APP1 EXIF segment holding tiff inserted after its start marker.
    static QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff)
    {
        const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
        const int length = body.size() + 2;
        QByteArray segment("\xFF\xE1", 2);
        segment.append(char(length >> 8)).append(char(length & 0xFF)).append(body);
        return jpeg.left(2) + segment + jpeg.mid(2);
    }

    static QByteArray withExif(const QByteArray &jpeg, const Block &b) { return withExif(jpeg, tiff(b)); }

private:
    struct Writer
    {
        bool big;
        QByteArray bytes;
        void u16(quint16 v)
        {
            bytes.append(char(big ? v >> 8 : v & 0xFF)).append(char(big ? v & 0xFF : v >> 8));
        }
        void u32(quint32 v)
        {
            u16(quint16(big ? v >> 16 : v & 0xFFFF));
            u16(quint16(big ? v & 0xFFFF : v >> 16));
        }
        void entry(quint16 tag, quint16 type, quint32 value)
        {
            u16(tag);
            u16(type);
            u32(1);
            if (type == 3) { // a SHORT sits in the value field's first two bytes
                u16(quint16(value));
                u16(0);
            } else {
                u32(value);
            }
        }
    };
};
