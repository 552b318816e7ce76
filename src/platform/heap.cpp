#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB come from the heap rather than from pages of their
    // own, and the heap's free top goes back only beyond 64 MB.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace heap
