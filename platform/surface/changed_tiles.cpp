#include "platform/surface/changed_tiles.h"

#include <QRect>
#include <algorithm>
#include <bit>

void ChangedTiles::Resize(int width, int height) {
    const int tile = 1 << kTileShift;
    across_ = (width + tile - 1) >> kTileShift;
    const int down = (height + tile - 1) >> kTileShift;
    width_ = width;
    height_ = height;
    words_ = (across_ + 63) / 64;
    tiles_.assign(static_cast<size_t>(words_) * static_cast<size_t>(down), 0);
    lines_.assign(static_cast<size_t>(across_) * static_cast<size_t>(down), 0);
    all_ = true;
}

QRect ChangedTiles::Tile::Box() const {
    if (rows == 0 || columns == 0) {
        return {};
    }
    return QRect(QPoint(x + std::countr_zero(columns), y + std::countr_zero(rows)),
                 QPoint(x + 15 - std::countl_zero(columns), y + 15 - std::countl_zero(rows)));
}

void ChangedTiles::Mark(const QRect& rect) {
    const QRect inside = rect.intersected(QRect(0, 0, width_, height_));
    if (inside.isEmpty() || all_) {
        return;
    }
    // The bits of a tile's rows or columns, from `start` on, that lie in [from, to].
    const auto within = [](int start, int from, int to) {
        const int low = std::max(from - start, 0);
        const int high = std::min(to - start, 15);
        return static_cast<uint32_t>(((uint32_t{2} << high) - 1) & ~((uint32_t{1} << low) - 1));
    };
    const int tile = 1 << kTileShift;
    const int firstRow = inside.top() >> kTileShift;
    const int lastRow = inside.bottom() >> kTileShift;
    const int firstColumn = inside.left() >> kTileShift;
    const int lastColumn = inside.right() >> kTileShift;
    for (int row = firstRow; row <= lastRow; ++row) {
        const uint32_t rows = within(row * tile, inside.top(), inside.bottom());
        uint64_t* words = &tiles_[static_cast<size_t>(row * words_)];
        uint32_t* lines = &lines_[static_cast<size_t>(row * across_)];
        for (int column = firstColumn; column <= lastColumn; ++column) {
            words[column >> 6] |= uint64_t{1} << (column & 63);
            lines[column] |= rows | (within(column * tile, inside.left(), inside.right()) << 16);
        }
    }
}

void ChangedTiles::Mark(const Pixels& pixels) {
    if (pixels.all) {
        MarkAll();
        return;
    }
    for (const Tile& tile : pixels.tiles) {
        if (tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_) {
            Mark(tile);
        }
    }
}

QRegion ChangedTiles::Take(Pixels* pixels) {
    QRegion region;
    if (pixels != nullptr) {
        pixels->all = all_;
        pixels->tiles.clear();
    }
    if (all_) {
        region = QRegion(0, 0, width_, height_);
        std::fill(lines_.begin(), lines_.end(), 0);
    } else if (words_ > 0) {
        // Runs of changed tiles, row by row of tiles: the rectangles come out in the banded
        // order that QRegion::setRects takes as it is. Whole words at a time, so the cost
        // follows the changed tiles rather than the size of the picture.
        std::vector<QRect> rects;
        const int tile = 1 << kTileShift;
        const int across = words_ * 64;
        const QRect bounds(0, 0, width_, height_);
        const auto rows = tiles_.size() / static_cast<size_t>(words_);
        for (size_t row = 0; row < rows; ++row) {
            const uint64_t* words = &tiles_[row * static_cast<size_t>(words_)];
            uint32_t* lines = &lines_[row * static_cast<size_t>(across_)];
            // The first tile at or after `from` whose bit is `set`; `across` when there is none.
            const auto next = [&](int from, bool set) {
                for (int w = from >> 6; w < words_; ++w) {
                    uint64_t bits = set ? words[w] : ~words[w];
                    if (w == from >> 6) {
                        bits &= ~uint64_t{0} << (from & 63);
                    }
                    if (bits != 0) {
                        return w * 64 + std::countr_zero(bits);
                    }
                }
                return across;
            };
            const int top = static_cast<int>(row) * tile;
            for (int start = next(0, true); start < across;) {
                // Only tiles of the picture are ever marked: a run ends by its right edge.
                const int end = std::min(next(start, false), across_);
                rects.push_back(
                    QRect(start * tile, top, (end - start) * tile, tile).intersected(bounds));
                for (int t = start; t < end; ++t) {
                    if (pixels != nullptr) {
                        pixels->tiles.push_back({t * tile, top, static_cast<uint16_t>(lines[t]),
                                                 static_cast<uint16_t>(lines[t] >> 16)});
                    }
                    lines[t] = 0;
                }
                start = end < across ? next(end, true) : across;
            }
        }
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    }
    std::fill(tiles_.begin(), tiles_.end(), 0);
    all_ = false;
    return region;
}
