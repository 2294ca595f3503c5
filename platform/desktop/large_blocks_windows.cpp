#include "platform/desktop/large_blocks.h"

// Windows' heap gives blocks this large allocations of their own anyway, which go back to the
// system when they are freed.
void KeepLargeBlocksApart(qint64) {}
