#include "platform/surface/pixel_blocks.h"

#include <QRegion>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {
// Writes `count` pixels enlarged into the first row of their blocks.
void EnlargeRow(const uint32_t* in, int count, int scale, uint32_t* out) {
    if (scale == 1) {
        std::memcpy(out, in, size_t(count) * 4);
    } else if (scale == 2) {
        for (int x = 0; x < count; ++x) {
            out[2 * x] = in[x];
            out[2 * x + 1] = in[x];
        }
    } else {
        for (int x = 0; x < count; ++x) {
            std::fill_n(out + size_t(x) * size_t(scale), scale, in[x]);
        }
    }
}

// Writes `count` pixels enlarged into their blocks, whose first row starts at `top`, rows
// `stride` bytes apart.
void EnlargeBlocks(const uint32_t* in, int count, int scale, uchar* top, qsizetype stride) {
    auto* first = reinterpret_cast<uint32_t*>(top);
    EnlargeRow(in, count, scale, first);
    // The block's other rows repeat its first.
    const size_t rowBytes = size_t(count) * size_t(scale) * 4;
    for (int r = 1; r < scale; ++r) {
        std::memcpy(top + r * stride, first, rowBytes);
    }
}

// Pixels [x, x + count) of row y of the picture, enlarged into the device picture at their
// place less the origin, times the scale; the caller has checked that they fit.
void EnlargeSpan(const QImage& picture, int x, int y, int count, int scale, QImage& device,
                 QPoint origin) {
    const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y)) + x;
    const int top = (y - origin.y()) * scale;
    const int left = (x - origin.x()) * scale;
    EnlargeBlocks(in, count, scale, device.scanLine(top) + size_t(left) * 4, device.bytesPerLine());
}

// Writes `count` pixels enlarged twice into both rows of their blocks: the few pixels of a
// change, without a call to copy the second row.
void EnlargeTwice(const uint32_t* in, int count, uint32_t* first, uint32_t* second) {
    for (int x = 0; x < count; ++x) {
        first[2 * x] = first[2 * x + 1] = second[2 * x] = second[2 * x + 1] = in[x];
    }
}
}  // namespace

void EnlargeInto(const QImage& picture, const QRect& rect, int scale, QImage& device,
                 QPoint origin) {
    const QRect from = rect.intersected(picture.rect());
    const QRect to(QPoint(from.topLeft() - origin) * scale, from.size() * scale);
    if (from.isEmpty() || scale < 1 || !device.rect().contains(to)) {
        return;
    }
    for (int y = from.top(); y <= from.bottom(); ++y) {
        EnlargeSpan(picture, from.x(), y, from.width(), scale, device, origin);
    }
}

void EnlargeRectTo(const QImage& picture, const QRect& rect, int scale, uint32_t* out) {
    const qsizetype stride = qsizetype(rect.width()) * scale * 4;
    auto* top = reinterpret_cast<uchar*>(out);
    for (int y = rect.top(); y <= rect.bottom(); ++y, top += stride * scale) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y)) + rect.x();
        if (scale == 2) {
            EnlargeTwice(in, rect.width(), reinterpret_cast<uint32_t*>(top),
                         reinterpret_cast<uint32_t*>(top + stride));
        } else {
            EnlargeBlocks(in, rect.width(), scale, top, stride);
        }
    }
}

void EnlargeChanges(const QImage& picture, const ChangedTiles::Pixels& changes, int scale,
                    QImage& device, const QRect& keepOut) {
    if (scale < 1 || device.size() != picture.size() * scale) {
        return;
    }
    if (changes.all) {
        for (const QRect& rect : QRegion(picture.rect()) - QRegion(keepOut)) {
            EnlargeInto(picture, rect, scale, device);
        }
        return;
    }
    const int width = picture.width();
    const int height = picture.height();
    // Straight at the pixels: QImage::scanLine on a picture that is not const checks for sharing
    // on each call.
    const uchar* const inBits = picture.constBits();
    const qsizetype inStride = picture.bytesPerLine();
    uchar* const outBits = device.bits();
    const qsizetype outStride = device.bytesPerLine();
    // The bits of a tile's rows or columns, from `start` on, that lie in [from, to).
    const auto within = [](int start, int from, int to) {
        const int low = std::clamp(from - start, 0, 16);
        const int high = std::clamp(to - start, 0, 16);
        return high > low ? ((uint32_t{1} << high) - 1) & ~((uint32_t{1} << low) - 1) : 0u;
    };
    const bool keeping = !keepOut.isEmpty();
    for (const ChangedTiles::Tile& tile : changes.tiles) {
        // Columns past the picture's right edge, and rows past its bottom, are never marked;
        // a record of another size is cut to this picture.
        const uint32_t inside =
            tile.x < width ? (width - tile.x >= 16 ? 0xffffu : (1u << (width - tile.x)) - 1) : 0;
        const uint32_t columns = tile.columns & inside;
        if (columns == 0 || tile.x < 0 || tile.y < 0) {
            continue;
        }
        const uint32_t keptRows = keeping ? within(tile.y, keepOut.top(), keepOut.bottom() + 1) : 0;
        const uint32_t keptColumns =
            keptRows != 0 ? within(tile.x, keepOut.left(), keepOut.right() + 1) : 0;
        for (uint32_t rows = tile.rows; rows != 0; rows &= rows - 1) {
            const int row = std::countr_zero(rows);
            const int y = tile.y + row;
            if (y >= height) {
                break;
            }
            const uint32_t shown = (keptRows >> row & 1) != 0 ? columns & ~keptColumns : columns;
            for (uint32_t left = shown; left != 0;) {
                const int start = std::countr_zero(left);
                const int count = std::countr_one(left >> start);
                const int x = tile.x + start;
                const auto* in = reinterpret_cast<const uint32_t*>(inBits + y * inStride) + x;
                uchar* top = outBits + qsizetype(y) * scale * outStride + qsizetype(x) * scale * 4;
                if (scale == 2) {
                    EnlargeTwice(in, count, reinterpret_cast<uint32_t*>(top),
                                 reinterpret_cast<uint32_t*>(top + outStride));
                } else {
                    EnlargeBlocks(in, count, scale, top, outStride);
                }
                left &= ~(((uint32_t{1} << count) - 1) << start);
            }
        }
    }
}
