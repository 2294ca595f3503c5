#pragma once

#include <QtGlobal>

// Screen-sized pictures (captures, snapshots) come and go for as long as the show runs. Where the
// C library's threshold for giving a block a mapping of its own moves up as blocks are freed (as
// glibc's does), a freed picture can settle in the heap for good: one screen more of resident
// memory. Called once at start with the bytes of a picture of the screen: from then on, blocks
// above half of that (at least 1 MB, at most 32 MB) always get mappings of their own, which go
// back to the system when they are freed. Elsewhere it does nothing (large_blocks_posix.cpp,
// large_blocks_windows.cpp).
void KeepLargeBlocksApart(qint64 screenBytes);
