#include "capture/framememory.h"

#include <QtTest>

#include <cstdlib>
#include <malloc.h>

// A frame freed and allocated again (a camera reopened) is a block of its own each time,
// not one kept in an arena: what the process holds goes back when the frame goes.
class tst_FrameMemory : public QObject
{
    Q_OBJECT

private slots:
    void framesAreMappedEachTime();
};

namespace {
const size_t FrameBytes = size_t(2592) * 1944 * 4;

size_t mappedBytes() { return mallinfo2().hblkhd; }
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

QTEST_APPLESS_MAIN(tst_FrameMemory)
#include "tst_framememory.moc"
