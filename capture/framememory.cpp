#include "framememory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
// Above every buffer a frame's path allocates often (rows, encoded frames, small
// pictures), below every frame.
const int LargeBlockBytes = 4 << 20;
} // namespace

void FrameMemory::mapLargeBlocks()
{
#ifdef M_MMAP_THRESHOLD // glibc's
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}
