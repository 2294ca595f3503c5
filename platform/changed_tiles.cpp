/*
 * Collects changed tiles as bits and turns them into a region to repaint. Resize lays out the bit
 * rows and must run before the first Mark, which indexes them unchecked; Take reads the bits out
 * and clears them.
 */
#include "platform/changed_tiles.h"

#include <QRect>
#include <algorithm>

void ChangedTiles::Resize(int width, int height) {
    const int tile = 1 << kTileShift;
    // Rounded up so that a partial tile at the edge counts: a width of 100 gives (100 + 15) >> 4 =
    // 7 tiles.
    const int across = (width + tile - 1) >> kTileShift;
    const int down = (height + tile - 1) >> kTileShift;
    width_ = width;
    height_ = height;
    words_ = (across + 63) / 64;
    tiles_.assign(static_cast<size_t>(words_) * static_cast<size_t>(down), 0);
    all_ = true;
}

QRegion ChangedTiles::Take() {
    QRegion region;
    if (all_) {
        region = QRegion(0, 0, width_, height_);
    } else if (words_ > 0) {
        // Runs of changed tiles, row by row of tiles: the rectangles come out in the banded
        // order that QRegion::setRects takes as it is.
        std::vector<QRect> rects;
        const int tile = 1 << kTileShift;
        const int across = words_ * 64;
        const auto rows = tiles_.size() / static_cast<size_t>(words_);
        for (size_t row = 0; row < rows; ++row) {
            const uint64_t* words = &tiles_[row * static_cast<size_t>(words_)];
            int runStart = -1;
            // One step past the last bit, where on is false, closes a run that reaches the row's
            // end.
            for (int t = 0; t <= across; ++t) {
                const bool on = t < across && ((words[t >> 6] >> (t & 63)) & 1u) != 0;
                if (on && runStart < 0) {
                    runStart = t;
                } else if (!on && runStart >= 0) {
                    const QRect r(runStart * tile, static_cast<int>(row) * tile,
                                  (t - runStart) * tile, tile);
                    // Edge tiles reach past the picture: at width 100 the seventh ends at 112 and
                    // is cut back.
                    rects.push_back(r.intersected(QRect(0, 0, width_, height_)));
                    runStart = -1;
                }
            }
        }
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    }
    std::fill(tiles_.begin(), tiles_.end(), 0);
    all_ = false;
    return region;
}
