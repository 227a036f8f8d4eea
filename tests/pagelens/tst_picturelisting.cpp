// The folder listing: pictures only, newest first, regular files only; thumbnails made
// at reduced size, and nothing at all for a broken or oversized picture.

#include "pagelens/picturelisting.h"
#include "pagelens/thumbnailloader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Checks the two parts beneath the picture window without opening one: PictureListing::list() for
// which files appear and in what order, and ThumbnailLoader for the images made from them.
// Pictures are written with a chosen size, format and time, so each expected order or thumbnail
// size can be worked out beforehand. make() is called directly for single pictures and returns its
// result, while request() answers later through the ready signal, so that test collects the
// answers with a spy.
bool writePicture(const QString &path, QSize size, const char *format, const QDateTime &when)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QFile file(path);
    // The format is passed explicitly, so the content need not match the suffix. The time is set
    // after saving, which would otherwise overwrite it.
    return image.save(path, format) && file.open(QIODevice::ReadWrite)
           && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// A PNG whose header claims width × height and whose data is missing.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    for (quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xff));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    ihdr.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    const quint32 crc = 0; // Qt's reader does not check it
    // The result is 33 bytes: 8 of signature, 4 of length, 4 of type, 13 of data and 4 of
    // checksum. The length field holds 0x0d, the 13 data bytes alone: two big-endian numbers of 4
    // bytes and the 5 added above. A width of 640 is written as 00 00 02 80.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append("\x00\x00\x00\x0d", 4).append(ihdr);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((crc >> shift) & 0xff));
    return bytes;
}

} // namespace

class tst_PictureListing : public QObject
{
    Q_OBJECT
private slots:
    void listsPicturesNewestFirst();
    void thumbnailIsReduced_data();
    void thumbnailIsReduced();
    void unreadablePicturesGiveNothing_data();
    void unreadablePicturesGiveNothing();
    void loaderAnswersEveryRequest();
};

void tst_PictureListing::listsPicturesNewestFirst()
{
    QTemporaryDir dir;
    const QDateTime t0 = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(writePicture(dir.filePath("old.png"), {8, 8}, "PNG", t0));
    // The capital suffix has to be recognised like a small one.
    QVERIFY(writePicture(dir.filePath("newest.JPG"), {8, 8}, "JPEG", t0.addSecs(30)));
    QVERIFY(writePicture(dir.filePath("b.bmp"), {8, 8}, "BMP", t0.addSecs(10)));
    QVERIFY(writePicture(dir.filePath("a10.jpeg"), {8, 8}, "JPEG", t0.addSecs(10)));
    QVERIFY(writePicture(dir.filePath("a9.png"), {8, 8}, "PNG", t0.addSecs(10)));
    // Real PNG data and the newest time of all, yet absent from the list: the suffix decides, not
    // the content.
    QVERIFY(writePicture(dir.filePath("notes.txt"), {8, 8}, "PNG", t0.addSecs(40)));
    QVERIFY(QDir(dir.path()).mkdir("folder.png"));
    // The folder and the pipe carry a picture suffix but are not regular files. Opening a pipe for
    // reading can block until someone writes to it.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);

    QStringList names;
    for (const PictureEntry &e : PictureListing::list(dir.path())) {
        names << e.name;
        QCOMPARE(e.path, dir.filePath(e.name));
    }
    // Equally old pictures by name.
    QCOMPARE(names, (QStringList{"newest.JPG", "a10.jpeg", "a9.png", "b.bmp", "old.png"}));
    // A missing folder gives an empty list, the same as a folder without pictures.
    QVERIFY(PictureListing::list(dir.filePath("missing")).isEmpty());
}

void tst_PictureListing::thumbnailIsReduced_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("thumbnail");
    // The box is 160 x 120 and the proportions stay. 4000 x 3000 shrinks by 25 to fill it, 300 x
    // 900 is limited by its height and becomes 40 x 120, and 50 x 20 already fits.
    QTest::newRow("12 MP JPEG") << QSize(4000, 3000) << QByteArray("JPEG") << QSize(160, 120);
    QTest::newRow("tall PNG") << QSize(300, 900) << QByteArray("PNG") << QSize(40, 120);
    QTest::newRow("small BMP kept") << QSize(50, 20) << QByteArray("BMP") << QSize(50, 20);
}

void tst_PictureListing::thumbnailIsReduced()
{
    QFETCH(QSize, picture);
    QFETCH(QByteArray, format);
    QFETCH(QSize, thumbnail);
    QTemporaryDir dir;
    const QString path = dir.filePath("p." + format.toLower());
    QVERIFY(writePicture(path, picture, format.constData(), QDateTime::currentDateTime()));
    const QImage made = ThumbnailLoader::make(path, QSize(160, 120));
    QCOMPARE(made.size(), thumbnail);
    // Leaves room for the small colour shifts of JPEG and scaling.
    QVERIFY(qAbs(made.pixelColor(made.width() / 2, made.height() / 2).hue()
                 - QColor(Qt::darkCyan).hue()) < 10);
}

void tst_PictureListing::unreadablePicturesGiveNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    // A modest size, so this row has to fail for its missing data and not for its dimensions.
    QTest::newRow("truncated PNG") << pngHeaderClaiming(640, 480);
    // Decoding would need 4 GB before any scaling could help.
    QTest::newRow("header claims 32768 x 32768") << pngHeaderClaiming(32768, 32768);
}

void tst_PictureListing::unreadablePicturesGiveNothing()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile file(dir.filePath("broken.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out the buffered bytes before make() opens the file by name.
    file.close();
    QVERIFY(ThumbnailLoader::make(file.fileName(), QSize(160, 120)).isNull());
}

void tst_PictureListing::loaderAnswersEveryRequest()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << dir.filePath(QStringLiteral("p%1.png").arg(i));
        QVERIFY(writePicture(paths.last(), {320, 240}, "PNG", QDateTime::currentDateTime()));
    }
    QFile broken(dir.filePath("broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("x") == 1);
    broken.close();
    paths << broken.fileName();

    ThumbnailLoader loader(QSize(160, 120));
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    for (const QString &path : paths)
        loader.request(path);
    // Seven requests need seven answers; if the broken file were passed over in silence, the count
    // would stay at six and time out.
    QTRY_COMPARE(ready.size(), paths.size());
    QStringList answered;
    for (const QList<QVariant> &args : ready) {
        answered << args.at(0).toString();
        const QImage image = args.at(1).value<QImage>();
        // Only the broken file may come with a null image.
        QCOMPARE(image.isNull(), args.at(0).toString() == broken.fileName());
    }
    // Answers may arrive in any order, so both lists are sorted; a path answered twice or left out
    // still shows up as a difference.
    answered.sort();
    paths.sort();
    QCOMPARE(answered, paths);
}

// QImage works without a GUI application, unlike QPixmap, so a core application is enough here.
QTEST_GUILESS_MAIN(tst_PictureListing)
#include "tst_picturelisting.moc"
