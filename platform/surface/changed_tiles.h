#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

// Which parts of a picture changed since they were last taken, in tiles of 16 x 16 pixels, so
// that a window shows again only those parts. Single pixels mark their tile, and within it their
// row and their column; a rectangle marks each tile it reaches, and there the rows and columns it
// covers; MarkAll the whole picture.
class ChangedTiles {
  public:
    static constexpr int kTileShift = 4;

    // The finer record of one changed tile: every changed pixel lies in one of its changed rows
    // and one of its changed columns (bit i: the tile's i-th row or column).
    struct Tile {
        int x = 0;  // the tile's top-left pixel
        int y = 0;
        uint16_t rows = 0;
        uint16_t columns = 0;

        // The box of its changed rows and columns: every changed pixel of the tile lies in it.
        // Empty when nothing of the tile changed.
        QRect Box() const;
    };
    // What one Take handed over, pixel by pixel: for a window that copies only the changed pixels.
    struct Pixels {
        bool all = false;  // everything counts as changed; tiles is then empty
        std::vector<Tile> tiles;
    };

    // A new size: the tiles are cleared and everything counts as changed.
    void Resize(int width, int height);
    // Pixel (x, y), which lies inside the picture.
    void Mark(int x, int y) {
        const int tile = x >> kTileShift;
        const int row = y >> kTileShift;
        tiles_[static_cast<size_t>(row * words_ + (tile >> 6))] |= uint64_t{1} << (tile & 63);
        lines_[static_cast<size_t>(row * across_ + tile)] |=
            (uint32_t{1} << (y & 15)) | (uint32_t{0x10000} << (x & 15));
    }
    // Every changed row and column of a tile another record handed over (same size of picture).
    void Mark(const Tile& tile) {
        const int column = tile.x >> kTileShift;
        const int row = tile.y >> kTileShift;
        tiles_[static_cast<size_t>(row * words_ + (column >> 6))] |= uint64_t{1} << (column & 63);
        lines_[static_cast<size_t>(row * across_ + column)] |=
            uint32_t{tile.rows} | (uint32_t{tile.columns} << 16);
    }
    // Every pixel of the rectangle that lies inside the picture.
    void Mark(const QRect& rect);
    // Every change another record of a picture of this size handed over; tiles outside this
    // picture are left out.
    void Mark(const Pixels& pixels);
    void MarkAll() { all_ = true; }
    // What changed since the last call, as runs of tiles; afterwards nothing counts as changed.
    // With pixels, also the changed rows and columns of each changed tile.
    QRegion Take(Pixels* pixels = nullptr);

  private:
    std::vector<uint64_t> tiles_;  // one bit a tile, words_ words a row of tiles
    // A word a tile, across_ a row of tiles: its changed rows in the low 16 bits, its changed
    // columns in the high 16.
    std::vector<uint32_t> lines_;
    int words_ = 0;
    int across_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool all_ = true;
};
