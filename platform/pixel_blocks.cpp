#include "platform/pixel_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void EnlargeInto(const QImage& picture, const QRect& rect, int scale, QImage& device) {
    const QRect from = rect.intersected(picture.rect());
    if (from.isEmpty() || scale < 1 || device.width() < (from.right() + 1) * scale ||
        device.height() < (from.bottom() + 1) * scale) {
        return;
    }
    const size_t rowBytes = size_t(from.width()) * size_t(scale) * 4;
    const int left = from.x() * scale;
    for (int y = from.top(); y <= from.bottom(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y)) + from.x();
        auto* first = reinterpret_cast<uint32_t*>(device.scanLine(y * scale)) + left;
        if (scale == 2) {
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
            std::memcpy(device.scanLine(y * scale + r) + size_t(left) * 4, first, rowBytes);
        }
    }
}
