#pragma once

#include <QPoint>
#include <vector>

#include "platform/overlay/window_tops.h"

class Surface;

// The windows' tops that snow settles on in one screen's see-through scene. Each visible stretch
// of a window's top edge becomes a row of hidden ledge pixels on the surface (solid to the snow,
// showing nothing); when a stretch goes (its window moved, closed, was minimised or covered), the
// snow piled on it melts away, so that none is left hanging in the air. Pure logic on a surface.
class Ledges {
  public:
    // Lays the tops of one screen on the surface, whose pixel (0, 0) lies at the device pixel
    // origin of the desktop and each of whose pixels is a block of `block` device pixels across.
    void Follow(Surface& surface, const std::vector<TopSpan>& spans, QPoint origin, int block);
    // The surface was made anew (a new size or scale) and holds no ledges any more.
    void Forget() { laid_.clear(); }

    // The ledges as laid, in the surface's pixels.
    const std::vector<TopSpan>& Laid() const { return laid_; }

  private:
    std::vector<TopSpan> laid_;
};

// Melts the snow that stood on row y between the columns [left, right), and the pixel beside them
// on each side: every white pixel above that row that rests on nothing, from the bottom up, so
// that what rested on it goes too. A flake may settle beside one that waits below it and stay
// over a gap, held by the piles around it: it goes with them. What rests on anything else (a
// window top higher up, the ground picture) stays.
void MeltSnowAbove(Surface& surface, int left, int right, int y);
