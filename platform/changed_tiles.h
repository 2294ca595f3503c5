#pragma once

#include <QRegion>
#include <cstdint>
#include <vector>

// Which parts of a picture changed since they were last taken, in tiles of 16 x 16 pixels, so
// that a window shows again only those parts. Single pixels mark their tile; anything larger
// marks the whole picture.
class ChangedTiles {
  public:
    static constexpr int kTileShift = 4;

    // A new size: the tiles are cleared and everything counts as changed.
    void Resize(int width, int height);
    // Pixel (x, y), which lies inside the picture.
    void Mark(int x, int y) {
        const int tile = x >> kTileShift;
        tiles_[static_cast<size_t>((y >> kTileShift) * words_ + (tile >> 6))] |= uint64_t{1}
                                                                                 << (tile & 63);
    }
    void MarkAll() { all_ = true; }
    // What changed since the last call, as runs of tiles; afterwards nothing counts as changed.
    QRegion Take();

  private:
    std::vector<uint64_t> tiles_;  // one bit a tile, words_ words a row of tiles
    int words_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool all_ = true;
};
