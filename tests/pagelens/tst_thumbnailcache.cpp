// The desktop's thumbnail cache: the flavour a box fits, a thumbnail written after a
// decode (whole, private, naming its file and time; by the loader before it goes),
// reused while the file's time is the same and made again when it changes; what other
// programs left there is checked.

#include "snapshot/snapshotfile.h"
#include "snapshot/thumbnailcache.h"
#include "pagelens/thumbnailloader.h"
#include "pagelens/thumbnailmaker.h"

#include "solidpicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using namespace SolidPicture;

// Longer than the 128-pixel flavour and within the 256-pixel one, so caches built with this box
// keep their files in root/large.
const QSize Box(160, 120);

// Whole seconds, the unit that find() and store() are given and that Thumb::MTime holds, so two
// changes within one second look the same. The QFileInfo is new on each call, so a time set just
// before is read from the disk.
qint64 mtimeOf(const QString &path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

// The mask keeps the setuid, setgid and sticky bits beside the permissions. A file that is missing
// gives -1, which equals no real mode, so a comparison with 0600 fails for it too.
int mode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Colours tell where an image came from: the source picture is blue, a thumbnail planted in the
// cache is green, and the snapshot is red. Tests compare the middle pixel with near(), as JPEG
// does not keep colours exactly.
class tst_ThumbnailCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void flavourFitsTheBox_data();
    void flavourFitsTheBox();
    void writtenAfterDecode();
    void reusedUntilTheFileChanges();
    void loaderWritesBeforeItGoes();
    void foreignFilesRefused_data();
    void foreignFilesRefused();
    void uriIsEscaped();
    void snapshotBringsItsThumbnail();

private:
    // Replaced for each test run; destroying the old object removes its folder with everything the
    // last test left there.
    std::unique_ptr<QTemporaryDir> dir;
    QString root, picture;
};

// QtTest calls this before each test function and before each data row, so no row sees a thumbnail
// written by another.
void tst_ThumbnailCache::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Only a path: the folder is not made here, so the modes checked in writtenAfterDecode are
    // those the cache itself gave. The ending matters to snapshotBringsItsThumbnail, which points
    // XDG_CACHE_HOME at the "cache" part.
    root = dir->filePath("cache/thumbnails");
    // The space in the name makes the URI differ from the plain path, as it has to be written %20.
    picture = dir->filePath("pictures/shot one.jpg");
    QVERIFY(QDir().mkpath(dir->filePath("pictures")));
    QVERIFY(filled({1600, 1200}, Qt::blue).save(picture, "JPEG"));
}

void tst_ThumbnailCache::flavourFitsTheBox_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("folder");
    QTest::newRow("small box: normal") << QSize(100, 80) << 128 << "normal";
    // The limit is inclusive: a box of exactly 128 still takes the normal flavour.
    QTest::newRow("128 square: normal") << QSize(128, 128) << 128 << "normal";
    QTest::newRow("browser's box: large") << QSize(160, 120) << 256 << "large";
    // Side 0 stands for a cache that is not valid; the folder column is not looked at then.
    QTest::newRow("larger than large: none") << QSize(300, 200) << 0 << "";
}

void tst_ThumbnailCache::flavourFitsTheBox()
{
    QFETCH(QSize, box);
    QFETCH(int, side);
    QFETCH(QString, folder);
    const ThumbnailCache cache(box, root);
    QCOMPARE(cache.thumbnailSide(), side);
    QCOMPARE(cache.isValid(), side > 0);
    if (side)
        QCOMPARE(QFileInfo(cache.fileFor(picture)).dir().dirName(), folder);
}

void tst_ThumbnailCache::writtenAfterDecode()
{
    const ThumbnailCache cache(Box, root);
    // One call leaves two sizes: the returned image fits the box, while the file in the cache has
    // the size of its flavour.
    const QImage made = ThumbnailMaker(Box, &cache).make(picture);
    QCOMPARE(made.size(), QSize(160, 120));

    const QString file = cache.fileFor(picture);
    // The name is the MD5 of the escaped URI's bytes in hex, so both the escaping and the hash
    // must be exact for another program to find the same file.
    QCOMPARE(QFileInfo(file).fileName(),
             QString::fromLatin1(QCryptographicHash::hash(ThumbnailCache::uri(picture), QCryptographicHash::Md5).toHex()
                                 + ".png"));
    const QImage stored(file, "PNG");
    // 1600 × 1200 within 256 × 256: the width becomes 256 and the height 1200 · 256 / 1600 = 192.
    QCOMPARE(stored.size(), QSize(256, 192));
    QVERIFY(near(middle(stored), Qt::blue));
    QCOMPARE(stored.text("Thumb::URI").toLatin1(), ThumbnailCache::uri(picture));
    QCOMPARE(stored.text("Thumb::MTime"), QString::number(mtimeOf(picture)));
    QCOMPARE(stored.text("Thumb::Size"), QString::number(QFileInfo(picture).size()));
    QCOMPARE(mode(file), 0600);
    for (const QString &folder : {root, root + "/large"})
        QCOMPARE(mode(folder), 0700);
    // Hidden files are listed as well, so a temporary file left beside the thumbnail would fail
    // this even if its name began with a dot.
    QCOMPARE(QDir(root + "/large").entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
}

void tst_ThumbnailCache::reusedUntilTheFileChanges()
{
    const ThumbnailCache cache(Box, root);
    const ThumbnailMaker maker(Box, &cache);
    // A green thumbnail in the cache tells which way the picture came.
    QVERIFY(cache.store({picture, mtimeOf(picture), filled({256, 192}, Qt::green)}));
    // The picture itself is blue, so green shows that it was not decoded.
    QVERIFY(near(middle(maker.make(picture)), Qt::green));

    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Only the time moves; content and size stay, so nothing else can make the green thumbnail
    // stale. Ten seconds is well beyond the one-second steps of mtimeOf().
    QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(10),
                             QFileDevice::FileModificationTime));
    file.close();
    // Looked up before make() runs again, as that call replaces the green file with one for the
    // new time.
    QVERIFY(cache.find(picture, mtimeOf(picture)).isNull());
    QVERIFY(near(middle(maker.make(picture)), Qt::blue));
    // Made again for the new time.
    QVERIFY(near(middle(cache.find(picture, mtimeOf(picture))), Qt::blue));
}

// The loader writes into the cache only while no request waits; what is still due when
// it is destroyed is written then.
void tst_ThumbnailCache::loaderWritesBeforeItGoes()
{
    {
        // The block ends the loader's life before the cache is examined; without it the thumbnail
        // might still be waiting to be written.
        ThumbnailLoader loader(Box, 1, nullptr, root);
        // Connected before the request, so that the signal cannot be missed.
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        loader.request(picture);
        QVERIFY(ready.wait());
        QCOMPARE(ready.first().at(1).value<QImage>().size(), QSize(160, 120));
    }
    const ThumbnailCache cache(Box, root);
    QVERIFY(near(middle(cache.find(picture, mtimeOf(picture))), Qt::blue));
}

void tst_ThumbnailCache::foreignFilesRefused_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("uri");   // %here: the picture's
    QTest::addColumn<QString>("mtime"); // %now: the picture's
    QTest::addColumn<QString>("bytes"); // the file's size, optional
    const QSize large(256, 192);
    QTest::newRow("fresh") << QByteArray("png") << large << "%here" << "%now" << "";
    QTest::newRow("fresh, with the size") << QByteArray("png") << large << "%here" << "%now" << "%size";
    QTest::newRow("another file's") << QByteArray("png") << large << "file:///else.jpg" << "%now" << "";
    QTest::newRow("no time") << QByteArray("png") << large << "%here" << "" << "";
    // Begins with the right digits, so a reader that stops at the first non-digit would accept it;
    // the whole text has to be a number.
    QTest::newRow("time not a number") << QByteArray("png") << large << "%here" << "%nowx" << "";
    QTest::newRow("same time, another size") << QByteArray("png") << large << "%here" << "%now" << "1";
    // Right shape, address and time: its size beyond 256 is the only reason to refuse it.
    QTest::newRow("larger than the flavour") << QByteArray("png") << QSize(1024, 768) << "%here" << "%now" << "";
    QTest::newRow("not a PNG") << QByteArray("bmp") << large << "%here" << "%now" << "";
}

void tst_ThumbnailCache::foreignFilesRefused()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QString, uri);
    QFETCH(QString, mtime);
    QFETCH(QString, bytes);
    // The rows hold placeholders because QtTest runs the _data function before init() has made the
    // picture that the row is tested with.
    uri.replace("%here", QString::fromLatin1(ThumbnailCache::uri(picture)));
    mtime.replace("%now", QString::number(mtimeOf(picture)));
    bytes.replace("%size", QString::number(QFileInfo(picture).size()));
    const ThumbnailCache cache(Box, root);
    QImage foreign = filled(size, Qt::green);
    foreign.setText("Thumb::URI", uri);
    // An empty column leaves the key out altogether instead of storing an empty text.
    if (!mtime.isEmpty())
        foreign.setText("Thumb::MTime", mtime);
    if (!bytes.isEmpty())
        foreign.setText("Thumb::Size", bytes);
    QVERIFY(QDir().mkpath(root + "/large"));
    // The format is given explicitly, so the "not a PNG" row puts BMP data under the .png name.
    QImageWriter writer(cache.fileFor(picture), format);
    QVERIFY(writer.write(foreign));
    // The expected outcome hangs on the row's name: a row whose name starts with "fresh" must be
    // accepted, any other refused.
    const bool fresh = QByteArray(QTest::currentDataTag()).startsWith("fresh");
    QCOMPARE(cache.find(picture, mtimeOf(picture)).isNull(), !fresh);
    // A refused file must not stop the picture from being shown: the maker falls back to decoding
    // it, which gives blue.
    QVERIFY(near(middle(ThumbnailMaker(Box, &cache).make(picture)), fresh ? Qt::green : Qt::blue));
}

void tst_ThumbnailCache::uriIsEscaped()
{
    // Escaping works on UTF-8 bytes, so Ö becomes %C3%96. Space, #, ? and brackets are escaped,
    // while / ; = , ( ) and ~ stay. One character treated otherwise would change the hash and so
    // the file name.
    QCOMPARE(ThumbnailCache::uri(QStringLiteral("/tmp/Ölbild ä#1 [2]?;x=1,(3)~.jpg")),
             QByteArray("file:///tmp/%C3%96lbild%20%C3%A4%231%20%5B2%5D%3F;x=1,(3)~.jpg"));
}

// A snapshot's thumbnail is in the cache as soon as it is saved: a browser opening the
// folder shows it without decoding the picture.
void tst_ThumbnailCache::snapshotBringsItsThumbnail()
{
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir->filePath("cache")));
    const SnapshotFile::Result saved = SnapshotFile::save(QPixmap::fromImage(filled({1920, 1080}, Qt::red)),
                                                          dir->filePath("pictures"), "shot",
                                                          QDateTime::currentDateTime());
    // Put back before the first check, since a failing QVERIFY2 returns at once and would leave
    // the variable changed for later tests.
    qputenv("XDG_CACHE_HOME", cacheHome);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const ThumbnailCache cache(Box, root);
    const QImage found = cache.find(saved.path, mtimeOf(saved.path));
    // 1920 × 1080 within 256 × 256: 1080 · 256 / 1920 = 144.
    QCOMPARE(found.size(), QSize(256, 144));
    QVERIFY(near(middle(found), Qt::red));
    QCOMPARE(found.text("Thumb::Size"), QString::number(QFileInfo(saved.path).size()));
}

// The snapshot test makes a QPixmap, which needs a GUI application object; a guiless main would
// not provide one.
QTEST_MAIN(tst_ThumbnailCache)
#include "tst_thumbnailcache.moc"
