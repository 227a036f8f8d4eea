// The headers of a JPEG before its scan: the frame's size, and the EXIF block's
// orientation and embedded thumbnail in either byte order, with the block's counts,
// offsets and lengths forged or cut short.

#include "jpeg/jpegheader.h"

#include "exifjpeg.h"
#include "solidpicture.h"

#include <QtTest>

namespace {

QByteArray jpeg(QSize size, Qt::GlobalColor colour)
{
    return ExifJpeg::encode(SolidPicture::filled(size, colour));
}

// Writes the lowest byte first, so 8 becomes 08 00 00 00. It suits only blocks made with bigEndian
// false.
void putLittle32(QByteArray *bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char(value >> (8 * i));
}

} // namespace

class tst_JpegHeader : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void tst_JpegHeader::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("thumbnail");

    const QByteArray main = jpeg({64, 48}, Qt::blue);
    const QByteArray thumb = jpeg({16, 12}, Qt::red);
    // none is a default QSize, -1 × -1. It is what the header must report when the frame was not
    // reached.
    const QSize size(64, 48), none;
    // Gives a block with a good thumbnail. The rows below then forge one field each, so a row's
    // result can be put down to that field.
    auto block = [&thumb](bool bigEndian, int orientation) {
        ExifJpeg::Block b;
        b.bigEndian = bigEndian;
        b.orientation = orientation;
        b.thumbnail = thumb;
        return b;
    };

    QTest::newRow("no EXIF") << main << size << 1 << false;
    QTest::newRow("little-endian") << ExifJpeg::withExif(main, block(false, 6)) << size << 6 << true;
    QTest::newRow("big-endian") << ExifJpeg::withExif(main, block(true, 8)) << size << 8 << true;
    ExifJpeg::Block b = block(true, 3);
    b.thumbnail.clear();
    QTest::newRow("orientation, no thumbnail") << ExifJpeg::withExif(main, b) << size << 3 << false;
    // Orientations run from 1 to 8. A 9 is reported as 1, the upright default, and the thumbnail
    // is still found.
    QTest::newRow("orientation out of range") << ExifJpeg::withExif(main, block(false, 9)) << size << 1 << true;

    b = block(false, 6);
    b.thumbnailOffset = 0xFFFFFF00;
    QTest::newRow("offset past the end") << ExifJpeg::withExif(main, b) << size << 6 << false;
    b = block(true, 6);
    // One byte more than the thumbnail has is enough to lose it; the orientation stands.
    b.thumbnailLength = thumb.size() + 1;
    QTest::newRow("length past the end") << ExifJpeg::withExif(main, b) << size << 6 << false;
    b = block(false, 6);
    // In 32 bits 0xFFFFFFFF + 16 is 15, so a bounds check on the wrapped sum would let this range
    // through.
    b.thumbnailOffset = 0xFFFFFFFF;
    b.thumbnailLength = 16;
    QTest::newRow("offset + length wraps around") << ExifJpeg::withExif(main, b) << size << 6 << false;
    b = block(false, 6);
    b.thumbnailOffset = 8; // the first directory, not a JPEG
    QTest::newRow("thumbnail not a JPEG") << ExifJpeg::withExif(main, b) << size << 6 << false;

    QByteArray tiff = ExifJpeg::tiff(block(false, 6));
    // The TIFF header takes 8 bytes, so the directory's entry count lies in bytes 8 and 9. With a
    // count that cannot fit, even the orientation is dropped and 1 is reported.
    tiff[8] = char(0xFF); // 65535 entries in the first directory
    tiff[9] = char(0xFF);
    QTest::newRow("directory runs past the end") << ExifJpeg::withExif(main, tiff) << size << 1 << false;
    tiff = ExifJpeg::tiff(block(false, 6));
    // The link to the next directory follows the 8 header bytes, the 2 count bytes and one entry
    // of 12 bytes, at offset 22. Reading must end despite the loop and keep the orientation
    // already found.
    putLittle32(&tiff, 8 + 2 + 12, 8); // the second directory is the first again
    QTest::newRow("directories in a loop") << ExifJpeg::withExif(main, tiff) << size << 6 << false;

    const QByteArray whole = ExifJpeg::withExif(main, block(false, 6));
    QTest::newRow("cut inside the EXIF segment") << whole.left(60) << none << 1 << false;
    QByteArray longer = whole;
    // Bytes 0 to 3 are the start marker and the APP1 marker; byte 4 is the high byte of the
    // big-endian length, which is now at least 0xFF00, or 65280.
    longer[4] = char(0xFF); // the APP1 segment claims 65 KB
    QTest::newRow("segment longer than the file") << longer << none << 1 << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a\x01\x00\x01\x00") << none << 1 << false;
}

void tst_JpegHeader::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(int, orientation);
    QFETCH(bool, thumbnail);
    const JpegHeader header = JpegHeader::read(file);
    QCOMPARE(header.size, size);
    QCOMPARE(header.exif.orientation, orientation);
    // The expected thumbnail is encoded afresh and compared byte for byte, which relies on the
    // encoder giving equal bytes for equal pictures.
    QCOMPARE(header.exif.thumbnail, thumbnail ? jpeg({16, 12}, Qt::red) : QByteArray());
}

QTEST_GUILESS_MAIN(tst_JpegHeader)
#include "tst_jpegheader.moc"
