#include "framememory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Above every buffer a frame's path allocates often (rows, encoded frames, small
// pictures), below every frame.
const int LargeBlockBytes = 4 << 20;
} // namespace

void FrameMemory::mapLargeBlocks()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}
