#include "layer/ledges.h"

#include <algorithm>

#include "platform/surface/surface.h"

namespace {
constexpr int32_t kWhite = 16777215;

// Rounds down, for device pixels left of or above the surface too.
int FloorDiv(int value, int block) {
    return value >= 0 ? value / block : -((-value + block - 1) / block);
}

// The spans in the surface's pixels: a block takes a ledge when any of its device pixels does.
// A top in the surface's first row carries nothing (flakes start there), nor one outside it.
std::vector<TopSpan> InSurfacePixels(const std::vector<TopSpan>& spans, QPoint origin, int block,
                                     const Surface& surface) {
    std::vector<TopSpan> laid;
    const int width = static_cast<int>(surface.ScaleWidth());
    const int height = static_cast<int>(surface.ScaleHeight());
    for (const TopSpan& span : spans) {
        TopSpan s;
        s.y = FloorDiv(span.y - origin.y(), block);
        s.left = std::max(FloorDiv(span.left - origin.x(), block), 0);
        s.right = std::min(FloorDiv(span.right - origin.x() + block - 1, block), width);
        if (s.y >= 1 && s.y < height && s.left < s.right) {
            laid.push_back(s);
        }
    }
    return laid;
}
}  // namespace

void MeltSnowAbove(Surface& surface, int left, int right, int y) {
    const int width = static_cast<int>(surface.ScaleWidth());
    for (int x = std::max(left - 1, 0); x <= std::min(right, width - 1); ++x) {
        for (int above = y - 1; above >= 0; --above) {
            if (surface.Point(x, above) == kWhite && surface.Point(x, above + 1) == 0) {
                surface.PSet(x, above, 0);
            }
        }
    }
}

void Ledges::Follow(Surface& surface, const std::vector<TopSpan>& spans, QPoint origin, int block) {
    block = std::max(block, 1);
    std::vector<TopSpan> next = InSurfacePixels(spans, origin, block, surface);
    for (const TopSpan& old : laid_) {
        surface.SetHiddenSolid(old.y, old.left, old.right, false);
    }
    for (const TopSpan& s : next) {
        surface.SetHiddenSolid(s.y, s.left, s.right, true);
    }
    // What no ledge holds up any more melts, stretch by stretch of the columns that lost theirs.
    for (const TopSpan& old : laid_) {
        for (int x = old.left; x < old.right;) {
            if (surface.IsHiddenSolid(x, old.y)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < old.right && !surface.IsHiddenSolid(x, old.y)) {
                ++x;
            }
            MeltSnowAbove(surface, from, x, old.y);
        }
    }
    laid_ = std::move(next);
}
