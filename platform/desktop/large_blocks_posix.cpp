/*
 * Fixes glibc's mmap threshold from the screen picture's size, which also stops glibc adjusting it
 * by itself.
 */
#include "platform/desktop/large_blocks.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

void KeepLargeBlocksApart(qint64 screenBytes) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD,
            static_cast<int>(std::clamp<qint64>(screenBytes / 2, 1 << 20, 32 << 20)));
#else
    Q_UNUSED(screenBytes);
#endif
}
