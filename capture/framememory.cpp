#include "framememory.h"

#include <cstdint>
#include <limits>
#include <sys/mman.h>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
// Above every buffer a frame's path allocates often (rows, encoded frames, small
// pictures), below every frame.
const int LargeBlockBytes = 4 << 20;
const size_t HugePageBytes = size_t(2) << 20;

struct Mapping
{
    void *start;
    size_t length;
};

void unmapPicture(void *info)
{
    const Mapping *m = static_cast<Mapping *>(info);
    munmap(m->start, m->length);
    delete m;
}

// `length` bytes of fresh memory that start on a huge page's boundary, or null.
void *mapAligned(size_t length)
{
    void *raw = mmap(nullptr, length + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (first + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const size_t head = start - first;
    if (head > 0)
        munmap(raw, head);
    munmap(reinterpret_cast<void *>(start + length), HugePageBytes - head); // never empty
    return reinterpret_cast<void *>(start);
}
} // namespace

void FrameMemory::mapLargeBlocks()
{
#ifdef M_MMAP_THRESHOLD // glibc's
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

QImage FrameMemory::slotPicture(int width, int height)
{
    // Every page is touched here: a size no camera has (a device reporting nonsense)
    // must not claim gigabytes. Nothing past what an int counts, as Qt 5's own pictures.
    if (width <= 0 || height <= 0 || qint64(width) * height > std::numeric_limits<int>::max() / 4)
        return QImage();
    const size_t length = (size_t(width) * 4 * size_t(height) + HugePageBytes - 1) & ~(HugePageBytes - 1);
    void *start = mapAligned(length);
    if (!start)
        return QImage(); // as QImage's own allocation reports a failure
#ifdef MADV_HUGEPAGE
    madvise(start, length, MADV_HUGEPAGE); // a wish: granted or not, the memory serves
#endif
    QImage picture(static_cast<uchar *>(start), width, height, width * 4, QImage::Format_RGB32, unmapPicture,
                   new Mapping{start, length});
    picture.fill(0xff000000u);
    return picture;
}
