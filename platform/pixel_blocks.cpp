/*
 * Copies part of a 32-bit picture into a larger one, turning each pixel into a square block. Each
 * source row is widened once, then that device row is copied downwards.
 */
#include "platform/pixel_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void EnlargeInto(const QImage& picture, const QRect& rect, int scale, QImage& device,
                 QPoint origin) {
    const QRect from = rect.intersected(picture.rect());
    // With origin (8,20) and scale 2, a 3x2 rectangle at (10,20) lands at (4,0), sized 6x4.
    const QRect to(QPoint(from.topLeft() - origin) * scale, from.size() * scale);
    // A target that doesn't fit entirely is not drawn at all, which keeps the raw writes below
    // within the device picture.
    if (from.isEmpty() || scale < 1 || !device.rect().contains(to)) {
        return;
    }
    const size_t rowBytes = size_t(to.width()) * 4;
    const int left = to.x();
    for (int y = from.top(); y <= from.bottom(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y)) + from.x();
        const int top = (y - origin.y()) * scale;
        auto* first = reinterpret_cast<uint32_t*>(device.scanLine(top)) + left;
        if (scale == 1) {
            std::memcpy(first, in, rowBytes);
        } else if (scale == 2) {
            for (int x = 0; x < from.width(); ++x) {
                first[2 * x] = in[x];
                first[2 * x + 1] = in[x];
            }
        } else {
            for (int x = 0; x < from.width(); ++x) {
                std::fill_n(first + size_t(x) * size_t(scale), scale, in[x]);
            }
        }
        // The block's other rows repeat its first.
        for (int r = 1; r < scale; ++r) {
            std::memcpy(device.scanLine(top + r) + size_t(left) * 4, first, rowBytes);
        }
    }
}
