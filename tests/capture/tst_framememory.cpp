#include "capture/framememory.h"

#include <QtTest>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

// A frame freed and allocated again (a camera reopened) is a block of its own each time,
// not one kept in an arena: what the process holds goes back when the frame goes.
class tst_FrameMemory : public QObject
{
    Q_OBJECT

private slots:
    void framesAreMappedEachTime();
    void slotPictures_data();
    void slotPictures();
    void slotPictureGoesBackWithItsLastCopy();
};

namespace {
const size_t FrameBytes = size_t(2592) * 1944 * 4;

size_t mappedBytes() { return mallinfo2().hblkhd; }

bool isMapped(const void *address)
{
    unsigned char resident = 0;
    const auto page = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(getpagesize() - 1);
    return mincore(reinterpret_cast<void *>(page), 1, &resident) == 0;
}
} // namespace

void tst_FrameMemory::framesAreMappedEachTime()
{
    FrameMemory::mapLargeBlocks();
    // Left to itself, glibc serves the second frame from its arena after the first was
    // freed: the threshold slides up to the size of a freed mapped block.
    for (int reopen = 0; reopen < 3; ++reopen) {
        const size_t before = mappedBytes();
        void *frame = std::malloc(FrameBytes);
        QVERIFY(frame);
        QVERIFY2(mappedBytes() >= before + FrameBytes, qPrintable(QString::number(reopen)));
        std::free(frame);
        QCOMPARE(mappedBytes(), before);
    }
}

void tst_FrameMemory::slotPictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("valid");
    QTest::newRow("5 MP") << QSize(2592, 1944) << true;
    QTest::newRow("odd, smaller than a huge page") << QSize(641, 479) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("no width") << QSize(0, 480) << false;
    QTest::newRow("negative height") << QSize(640, -1) << false;
    QTest::newRow("a row's bytes past int") << QSize(INT_MAX / 4 + 1, 1) << false;
    QTest::newRow("gigabytes, as a device reporting nonsense") << QSize(65535, 65535) << false;
}

// Opaque black, rows packed, and pixels of its own that a copy shares until written.
void tst_FrameMemory::slotPictures()
{
    QFETCH(QSize, size);
    QFETCH(bool, valid);
    QImage picture = FrameMemory::slotPicture(size.width(), size.height());
    QCOMPARE(!picture.isNull(), valid);
    if (!valid)
        return;
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.bytesPerLine(), size.width() * 4);
    QImage black(size, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(picture, black);
    for (int y = 0; y < size.height(); y += qMax(1, size.height() / 7))
        QCOMPARE(reinterpret_cast<const QRgb *>(picture.constScanLine(y))[size.width() - 1], 0xff000000u);

    const QImage copy = picture;
    QCOMPARE(copy.constBits(), picture.constBits());
    picture.setPixel(0, 0, 0xff123456u); // a written copy is a copy of its own
    QCOMPARE(copy.pixel(0, 0), 0xff000000u);
    QCOMPARE(picture.pixel(0, 0), 0xff123456u);
}

// The pixels go back to the system when the last picture sharing them goes, not before.
void tst_FrameMemory::slotPictureGoesBackWithItsLastCopy()
{
    auto picture = std::make_unique<QImage>(FrameMemory::slotPicture(2592, 1944));
    const uchar *pixels = picture->constBits();
    const uchar *lastRow = picture->constScanLine(1943);
    QVERIFY(isMapped(pixels) && isMapped(lastRow));
    auto copy = std::make_unique<QImage>(*picture);
    picture.reset();
    QVERIFY(isMapped(pixels) && isMapped(lastRow));
    copy.reset();
    QVERIFY(!isMapped(pixels));
    QVERIFY(!isMapped(lastRow));
}

QTEST_APPLESS_MAIN(tst_FrameMemory)
#include "tst_framememory.moc"
