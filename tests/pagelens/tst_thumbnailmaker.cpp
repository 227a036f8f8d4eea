// Where a thumbnail comes from: the thumbnail a camera embedded, when it is large enough
// and of the picture's shape, else the picture decoded at reduced size; upright as Qt's
// own reader turns the picture.

#include "pagelens/thumbnailmaker.h"

#include "exifjpeg.h"
#include "solidpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace SolidPicture;

// A 4:3 box like the 1600 × 1200 pictures, which fill it exactly; a 16:9 picture reaches only 160
// × 90.
const QSize Box(160, 120);

// Four quarters of different colours, so that any turn or mirror shows.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, x < w ? (y < h ? qRgb(220, 0, 0) : qRgb(0, 0, 220))
                                       : (y < h ? qRgb(0, 200, 0) : qRgb(240, 240, 240)));
    return image;
}

// Written to memory so that an EXIF block can be put in before the file is made. The progressive
// setting has to come before write(); the caller looks for the frame marker to be sure it took
// effect.
QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// A short write counts as failure. The file is closed when the function returns, so the data is
// flushed before the caller reads the path.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The makers here get no cache, so an image can come only from the embedded thumbnail or from the
// picture.
class tst_ThumbnailMaker : public QObject
{
    Q_OBJECT
private slots:
    void embeddedOrDecoded_data();
    void embeddedOrDecoded();
    void uprightAsQtReadsIt_data();
    void uprightAsQtReadsIt();
};

void tst_ThumbnailMaker::embeddedOrDecoded_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("thumbnail");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("embeddedUsed");
    QTest::addColumn<QSize>("made");

    const QByteArray red160 = ExifJpeg::encode(filled({160, 120}, Qt::red), 75);
    QTest::newRow("camera thumbnail fills the box")
        << QSize(1600, 1200) << red160 << 1 << true << QSize(160, 120);
    // The turn swaps the sides: 1200 × 1600 in the box gives height 120 and width 1200 · 120 /
    // 1600 = 90. The thumbnail, turned to 120 × 160, still covers that.
    QTest::newRow("turned picture, thumbnail turned too")
        << QSize(1600, 1200) << red160 << 6 << true << QSize(90, 120); // 1200 × 1600 upright
    QTest::newRow("larger thumbnail, reduced to the box")
        << QSize(1600, 1200) << ExifJpeg::encode(filled({512, 384}, Qt::red)) << 1 << true << QSize(160, 120);
    // 80 × 60 would have to be enlarged twofold to fill the box, so the picture is decoded
    // instead.
    QTest::newRow("thumbnail smaller than the box")
        << QSize(1600, 1200) << ExifJpeg::encode(filled({80, 60}, Qt::red)) << 1 << false << QSize(160, 120);
    // The thumbnail is 4:3 and the picture 16:9, so using it would show the wrong shape. Decoding
    // gives 1080 · 160 / 1920 = 90 lines.
    QTest::newRow("thumbnail with bars for another shape")
        << QSize(1920, 1080) << red160 << 1 << false << QSize(160, 90);
    // A picture smaller than the box is not enlarged: it keeps 120 × 90, which the 160 × 120
    // thumbnail exceeds.
    QTest::newRow("thumbnail larger than the picture")
        << QSize(120, 90) << red160 << 1 << false << QSize(120, 90);
    // Starts with the JPEG start marker, so a look at the first bytes would accept it; only
    // decoding shows that it is useless, and the picture must then be used.
    QTest::newRow("thumbnail that does not decode")
        << QSize(1600, 1200) << QByteArray("\xFF\xD8\xFF\xDB", 4) + QByteArray(3000, 'x') << 1 << false
        << QSize(160, 120);
}

void tst_ThumbnailMaker::embeddedOrDecoded()
{
    QFETCH(QSize, picture);
    QFETCH(QByteArray, thumbnail);
    QFETCH(int, orientation);
    QFETCH(bool, embeddedUsed);
    QFETCH(QSize, made);
    ExifJpeg::Block block;
    block.orientation = orientation;
    block.thumbnail = thumbnail;
    QTemporaryDir dir;
    const QString path = dir.filePath("camera.jpg");
    // The main picture is blue and the good thumbnails are red, so the middle pixel below tells
    // which was used.
    QVERIFY(write(path, ExifJpeg::withExif(ExifJpeg::encode(filled(picture, Qt::blue)), block)));

    const QImage image = ThumbnailMaker(Box).make(path);
    QCOMPARE(image.size(), made);
    QVERIFY(near(middle(image), embeddedUsed ? Qt::red : Qt::blue));
}

// Decoded as it is (the picture's own size), reduced to 1/8 from the DC coefficients,
// and reduced by TurboJPEG where the DC decode leaves the picture alone (progressive).
void tst_ThumbnailMaker::uprightAsQtReadsIt_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("longHeaders");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("progressive");
    // Both sizes end as 128 × 64 before turning: the small one as it is, the other by 1024 / 8 and
    // 512 / 8.
    const QSize small(128, 64), eightfold(1024, 512);
    // All eight EXIF orientations; 5 to 8 swap width and height, so their result is 64 × 128.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation << false << small << false;
    // Three segments of 60,004 bytes put the EXIF block more than 180,000 bytes into the file,
    // past 131,072.
    QTest::newRow("orientation 6, headers beyond the first 128 KB") << 6 << true << small << false;
    QTest::newRow("orientation 6, reduced to 1/8") << 6 << false << eightfold << false;
    QTest::newRow("orientation 3, progressive, reduced to 1/8") << 3 << false << eightfold << true;
}

void tst_ThumbnailMaker::uprightAsQtReadsIt()
{
    QFETCH(int, orientation);
    QFETCH(bool, longHeaders);
    QFETCH(QSize, size);
    QFETCH(bool, progressive);
    ExifJpeg::Block block;
    block.orientation = orientation;
    QByteArray jpeg = ExifJpeg::withExif(progressive ? progressiveJpeg(quarters(size)) : ExifJpeg::encode(quarters(size), 95),
                                         block);
    // Without this a baseline file would pass as well, and the path for progressive pictures would
    // go untested.
    QVERIFY(!progressive || jpeg.contains("\xFF\xC2")); // a progressive frame
    if (longHeaders) { // three APP2 segments of 60 KB before the EXIF block
        // The length field is 0xEA62 = 60,002: the 60,000 bytes of filler and the field's own two
        // bytes, but not the marker.
        const QByteArray segment = QByteArray("\xFF\xE2\xEA\x62", 4) + QByteArray(60000, 'p');
        // The first two bytes are the start-of-image marker, which has to stay in front of every
        // segment.
        jpeg = jpeg.left(2) + segment + segment + segment + jpeg.mid(2);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    QVERIFY(write(path, jpeg));

    QImageReader reader(path);
    // Off by default in QImageReader; without it the expected image would not be turned.
    reader.setAutoTransform(true);
    const QImage expected = reader.read();
    const int side = 128; // the small picture's size: decoded as it is
    const QImage made = ThumbnailMaker(QSize(side, side)).make(path);
    QCOMPARE(made.size(), expected.size().scaled(side, side, Qt::KeepAspectRatio));
    // The centres of the four quarters, far from the edges where compression and scaling mix
    // colours. They are fractions because the images may differ in size: 0.25 is column 256 of
    // 1024 but column 32 of 128.
    for (QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QColor want = expected.pixelColor(int(at.x() * expected.width()), int(at.y() * expected.height()));
        const QColor got = made.pixelColor(int(at.x() * made.width()), int(at.y() * made.height()));
        QVERIFY2(near(got, want), qPrintable(QStringLiteral("at %1,%2: %3, Qt reads %4")
                                                 .arg(at.x()).arg(at.y()).arg(got.name(), want.name())));
    }
}

// QImage works without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(tst_ThumbnailMaker)
#include "tst_thumbnailmaker.moc"
