#pragma once

#include <cmath>

// Device pixels to each of a window's own pixels across, for a window whose device pixel ratio is
// `ratio`: the whole number (1 to 8) it is, or 0 when it is no whole number. The ways that show
// the surface from memory of their own enlarge each of its pixels to a block of that many device
// pixels across; at other scales they leave the window to Qt's window buffer.
inline int WholeScale(double ratio) {
    const int scale = static_cast<int>(std::lround(ratio));
    return scale >= 1 && scale <= 8 && ratio == scale ? scale : 0;
}
