// The comparison tool's picture loading under mutated and forged files: corrupt, cut
// short, and with headers announcing enormous pictures, as PNG and JPEG, through the
// reduced TurboJPEG route, the pane's loading with its size limit, and the loader's
// threads; and the picture browser's thumbnails of the same files, embedded EXIF
// thumbnails among them.
#include "jpeg/jpegreader.h"
#include "compare/panefolder.h"
#include "compare/pictureloader.h"
#include "fuzzinput.h"
#include "mutator.h"
#include "pagelens/thumbnailmaker.h"
#include "quietwarnings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
const int Inputs = 2000;
const int Files = 8; // loaded together by the loader's threads

QByteArray seed(const char *name)
{
    return Mutator::file(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/data/fuzz/pictures/") + name);
}

void putBigEndian(QByteArray *d, int at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        (*d)[at + i] = char(value >> (8 * (bytes - 1 - i)));
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG with its header's size replaced, its checksum made good again.
QByteArray pngOfSize(QByteArray png, quint32 width, quint32 height)
{
    putBigEndian(&png, 16, width, 4);
    putBigEndian(&png, 20, height, 4);
    putBigEndian(&png, 29, crc32(png.mid(12, 17)), 4);
    return png;
}

// The JPEG with its frame header's size replaced.
QByteArray jpegOfSize(QByteArray jpeg, quint16 width, quint16 height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i)
        if (quint8(jpeg[i]) == 0xFF && (quint8(jpeg[i + 1]) == 0xC0 || quint8(jpeg[i + 1]) == 0xC2)) {
            putBigEndian(&jpeg, i + 5, height, 2);
            putBigEndian(&jpeg, i + 7, width, 2);
            break;
        }
    return jpeg;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

PictureLoader::Want paneFit()
{
    PictureLoader::Want want;
    want.fit = true;
    want.paneSize = QSizeF(800, 600);
    return want;
}
} // namespace

class TestFuzzPictures : public QObject
{
    Q_OBJECT

private slots:
    // A file announcing more pixels than the limit is refused before anything is
    // allocated for it, whole or cut short; one inside the limit loads for a pane.
    void enormousHeaders_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("refused");
        const QByteArray png = seed("small.png"), jpeg = seed("small.jpg"), progressive = seed("progressive.jpg");
        QTest::newRow("png 65535 x 65535") << pngOfSize(png, 65535, 65535) << true;
        QTest::newRow("png 2^31-1 x 2^31-1") << pngOfSize(png, 0x7FFFFFFF, 0x7FFFFFFF) << true;
        QTest::newRow("png 30000 x 30000") << pngOfSize(png, 30000, 30000) << true;
        QTest::newRow("png 1 x 1000000") << pngOfSize(png, 1, 1000000) << false;
        QTest::newRow("png 12000 x 12000, header only") << pngOfSize(png, 12000, 12000).left(33) << false;
        QTest::newRow("jpeg 65535 x 65535") << jpegOfSize(jpeg, 65535, 65535) << true;
        QTest::newRow("jpeg 16000 x 16000") << jpegOfSize(jpeg, 16000, 16000) << true;
        QTest::newRow("progressive 65535 x 65535") << jpegOfSize(progressive, 65535, 65535) << true;
        QTest::newRow("jpeg 65535 x 1") << jpegOfSize(jpeg, 65535, 1) << false;
        QTest::newRow("jpeg 12000 x 12000") << jpegOfSize(jpeg, 12000, 12000) << false;
        const QByteArray big = jpegOfSize(jpeg, 12000, 12000);
        QTest::newRow("jpeg 12000 x 12000, cut in the scan") << big.left(big.size() - 40) << false;
    }
    void enormousHeaders()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("big");
        QVERIFY(write(path, file));
        const PictureLoader::Want want = paneFit();
        QSize fullSize;
        const QImage image = PaneFolder::load(
            path, [&want](const QSize &picture) { return want.scaleFor(picture); }, &fullSize);
        if (refused) {
            QVERIFY(image.isNull());
            QVERIFY(!fullSize.isValid());
        } else if (!image.isNull()) {
            QVERIFY(qint64(fullSize.width()) * fullSize.height() <= PaneFolder::MaxPixels);
        }
    }

    void mutatedFiles()
    {
        Mutator mutator({seed("small.png"), seed("small.jpg"), seed("progressive.jpg"), seed("exif.jpg")});
        const QSize box(160, 120);
        const ThumbnailMaker thumbnails(box);
        QTemporaryDir dir;
        QStringList paths;
        for (int k = 0; k < Files; ++k)
            paths << dir.filePath(QString::number(k));
        PictureLoader loader(Files);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        const QuietWarnings quiet;
        int pictures = 0, reduced = 0, thumbnailed = 0;
        while (mutator.count() < Inputs) {
            const int k = mutator.count() % Files;
            const FuzzInput input(mutator.next());
            QVERIFY(write(paths[k], input.bytes()));

            // In memory, at the four reductions.
            const QImage direct = JpegReader::read(input.bytes(), 1 << mutator.below(4));
            reduced += !direct.isNull();

            QSize fullSize;
            const QImage image = PaneFolder::load(paths[k], 1.0, &fullSize);
            if (!image.isNull()) {
                ++pictures;
                QVERIFY(fullSize.isValid());
                QVERIFY(qint64(fullSize.width()) * fullSize.height() <= PaneFolder::MaxPixels);
            }
            loader.load(k, paths[k], paneFit());

            const QImage thumbnail = thumbnails.make(paths[k]);
            QVERIFY(thumbnail.width() <= box.width() && thumbnail.height() <= box.height());
            thumbnailed += !thumbnail.isNull();

            if (k == Files - 1) { // a batch: the pool's threads, then the saving's load
                QVERIFY(QTest::qWaitFor([&loader] { return loader.pending() == 0; }, 20000));
                QCOMPARE(int(PictureLoader::loadNow(paths).size()), Files);
            }
        }
        QVERIFY(QTest::qWaitFor([&loader] { return loader.pending() == 0; }, 20000));
        QCOMPARE(loaded.size(), Inputs);
        qInfo("%d inputs, %d pictures, %d decoded by TurboJPEG, %d thumbnails, %d warnings",
              mutator.count(), pictures, reduced, thumbnailed, QuietWarnings::count());
    }
};

QTEST_MAIN(TestFuzzPictures)
#include "tst_fuzz_pictures.moc"
