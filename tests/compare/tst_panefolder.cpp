/*
 * Checks how a comparison pane finds the folder of a picture, lists the pictures in it, locates
 * one in that list and loads it. PaneFolder::make() returns a QDir whose filters and newest-first
 * order the position lookup depends on. Most tests build a temporary folder with small pictures,
 * links and files that are not pictures. Loading is tested separately, both for input it must
 * refuse and for JPEGs decoded at reduced size.
 */
#include "compare/panefolder.h"

#include "comparefixture.h"

#include <QDateTime>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class tst_PaneFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderOfFile_data();
    void folderOfFile();
    void start_data();
    void start();
    void listingKeptUntilSetAgain();
    void position();
    void load();
    void loadReduced_data();
    void loadReduced();
};

// The folder is cut from the text of the path, so these files need not exist. The file system root
// keeps its slash, while "C:/a.jpg" gives "C:" without one.
void tst_PaneFolder::folderOfFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << "/home/u/pics/a.jpg" << "/home/u/pics";
    QTest::newRow("drive-style folder") << "C:/pics/a.jpg" << "C:/pics";
    QTest::newRow("drive-style root") << "C:/a.jpg" << "C:";
    QTest::newRow("root of the file system") << "/a.jpg" << "/";
    QTest::newRow("empty parts kept") << "/home//pics/a.jpg" << "/home//pics";
    QTest::newRow("unicode") << QString::fromUtf8("/Bilder/äöü 比较/a.png") << QString::fromUtf8("/Bilder/äöü 比较");
}

void tst_PaneFolder::folderOfFile()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QCOMPARE(PaneFolder::folderOfFile(file), folder);
}

void tst_PaneFolder::start_data()
{
    QTest::addColumn<QString>("start");
    // False means that the start folder is not taken and the current directory is used in its
    // place.
    QTest::addColumn<bool>("used");
    QTest::newRow("existing folder") << QDir::tempPath() << true;
    QTest::newRow("missing folder") << "/no/such/folder" << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_PaneFolder::start()
{
    QFETCH(QString, start);
    QFETCH(bool, used);
    const QDir folder = PaneFolder::make(start);
    QCOMPARE(folder.absolutePath(), used ? QDir(start).absolutePath() : QDir::currentPath());
    QCOMPARE(folder.filter(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    QCOMPARE(folder.sorting(), QDir::SortFlags(QDir::Time));
    QCOMPARE(folder.nameFilters(), (QStringList{"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif"}));
}

// Preview and Next rely on the folder keeping its first listing.
void tst_PaneFolder::listingKeptUntilSetAgain()
{
    QTemporaryDir dir;
    QVERIFY(writePicture(dir.filePath("a.png"), QSize(4, 4), Qt::red));
    QVERIFY(writePicture(dir.filePath("b.jpg"), QSize(4, 4), Qt::red));
    QFile gif(dir.filePath("ignored.gif"));
    QVERIFY(gif.open(QIODevice::WriteOnly) && gif.write("GIF89a") == 6);
    gif.close();
    QVERIFY(writePicture(dir.filePath(".hidden.png"), QSize(4, 4), Qt::red));
    QVERIFY(QFile::link(dir.filePath("a.png"), dir.filePath("link.png")));
    // count() below makes QDir read the folder and keep the result; later calls with the same
    // filters answer from that list.
    QDir folder = PaneFolder::make(dir.path());
    QCOMPARE(folder.count(), 3u); // a, b and the hidden one; no gif, no link

    QVERIFY(writePicture(dir.filePath("new.png"), QSize(4, 4), Qt::red));
    QCOMPARE(folder.entryInfoList().size(), 3);
    // Setting even the same path drops the kept list, so the next call reads the folder again and
    // finds new.png.
    folder.setPath(dir.path());
    QCOMPARE(folder.entryInfoList().size(), 4);
}

void tst_PaneFolder::position()
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList names = {"old.png", "mid.png", "new.png"};
    for (int i = 0; i < names.size(); ++i) {
        QFile f(dir.filePath(names[i]));
        QVERIFY(writePicture(f.fileName(), QSize(4, 4), Qt::red));
        // The file must be open for its time to be set, and ReadWrite keeps the picture where
        // WriteOnly would empty it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Explicit times 10 seconds apart, 100, 90 and 80 seconds ago, fix the order; files
        // written this quickly could otherwise share a timestamp.
        QVERIFY(f.setFileTime(now.addSecs(-100 + 10 * i), QFileDevice::FileModificationTime));
    }
    QVERIFY(QFile::link(dir.filePath("new.png"), dir.filePath("link.png")));
    const QDir folder = PaneFolder::make(dir.path());
    // Newest first.
    QCOMPARE(PaneFolder::positionOf(folder, dir.filePath("new.png")), 0);
    QCOMPARE(PaneFolder::positionOf(folder, dir.filePath("old.png")), 2);
    // The path is spelled differently from the listed one but names the same file, so it must
    // still be found.
    QCOMPARE(PaneFolder::positionOf(folder, dir.path() + "/./mid.png"), 1);
    // The link is not followed to new.png at position 0: the listing leaves links out, so it
    // counts as not found.
    QCOMPARE(PaneFolder::positionOf(folder, dir.filePath("link.png")), -1);
    QCOMPARE(PaneFolder::positionOf(folder, dir.filePath("missing.png")), -1);
}

// Whatever cannot be loaded gives a null image: text under a picture's name, a folder, a device or
// a missing file. /dev/zero never ends, so reading it to the end would not return.
void tst_PaneFolder::load()
{
    QTemporaryDir dir;
    QVERIFY(writePicture(dir.filePath("a.png"), QSize(7, 5), Qt::red));
    QFile text(dir.filePath("text.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QCOMPARE(PaneFolder::load(dir.filePath("a.png")).size(), QSize(7, 5));
    QVERIFY(PaneFolder::load(dir.filePath("text.png")).isNull());
    QVERIFY(PaneFolder::load(dir.path()).isNull());
    QVERIFY(PaneFolder::load("/dev/zero").isNull());
    QVERIFY(PaneFolder::load(dir.filePath("missing.png")).isNull());

    // A 54-byte BMP header announcing 16000 × 16000 pixels: refused unread.
    QByteArray bmp("BM");
    // BMP numbers are little-endian, so the lowest byte goes first.
    auto put32 = [&bmp](quint32 v) { for (int i = 0; i < 4; ++i) bmp.append(char(v >> (8 * i))); };
    auto put16 = [&bmp](quint16 v) { bmp.append(char(v)); bmp.append(char(v >> 8)); };
    // 16000 × 16000 pixels of 3 bytes make 768000000 bytes; the 54 are the 14 byte file header and
    // the 40 byte info header.
    put32(54 + 768000000u); put32(0); put32(54);                // file header
    put32(40); put32(16000); put32(16000); put16(1); put16(24);  // info header
    put32(0); put32(768000000u); put32(2835); put32(2835); put32(0); put32(0);
    QFile bomb(dir.filePath("bomb.bmp"));
    QVERIFY(bomb.open(QIODevice::WriteOnly) && bomb.write(bmp) == 54);
    bomb.close();
    // Qt can read the size from this header, so the announced dimensions are there to be judged
    // before decoding.
    QCOMPARE(QImageReader(bomb.fileName()).size(), QSize(16000, 16000));
    QVERIFY(PaneFolder::load(bomb.fileName()).isNull());
}

// JPEGs are decoded at 1, 1/2, 1/4 or 1/8, taking the smallest that is not below the scale asked
// for. For 0.2 that is 1/4, giving 100 × 75, since 1/8 would be too small.
void tst_PaneFolder::loadReduced_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("format");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("decoded");

    QTest::newRow("full at scale 1") << QSize(400, 300) << "jpg" << 1.0 << QSize(400, 300);
    QTest::newRow("full above 1/2") << QSize(400, 300) << "jpg" << 0.51 << QSize(400, 300);
    QTest::newRow("half") << QSize(400, 300) << "jpg" << 0.5 << QSize(200, 150);
    QTest::newRow("quarter") << QSize(400, 300) << "jpg" << 0.2 << QSize(100, 75);
    // Below 1/8 there is no further step; 300 / 8 = 37.5 rounds up to 38.
    QTest::newRow("an eighth at most") << QSize(400, 300) << "jpg" << 0.01 << QSize(50, 38);
    // 0.3 needs 1/2, and 200.5 × 149.5 becomes 201 × 150.
    QTest::newRow("odd sizes round up") << QSize(401, 299) << "jpg" << 0.3 << QSize(201, 150);
    QTest::newRow("no scale") << QSize(400, 300) << "jpg" << 0.0 << QSize(50, 38);
    QTest::newRow("other formats whole") << QSize(400, 300) << "png" << 0.1 << QSize(400, 300);
}

// A JPEG shown small is decoded reduced, its own size reported beside it; at full size
// TurboJPEG gives the very pixels Qt's own reader gives.
void tst_PaneFolder::loadReduced()
{
    QFETCH(QSize, picture);
    QFETCH(QString, format);
    QFETCH(qreal, scale);
    QFETCH(QSize, decoded);
    QTemporaryDir dir;
    const QString path = dir.filePath("p." + format);
    QImage image(picture, QImage::Format_RGB32);
    // The colours change from pixel to pixel, so the comparison at full size would notice shifted
    // or swapped pixels.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QVERIFY(image.save(path));
    QSize full;
    const QImage loaded = PaneFolder::load(path, scale, &full);
    QCOMPARE(loaded.size(), decoded);
    QCOMPARE(full, picture);
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    // Only an unreduced picture can be compared pixel by pixel; Qt's result is converted first
    // because images of different formats do not compare equal.
    if (decoded == picture)
        QCOMPARE(loaded, QImageReader(path).read().convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(tst_PaneFolder)
#include "tst_panefolder.moc"
