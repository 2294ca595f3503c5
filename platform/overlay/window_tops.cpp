/*
 * Works out which stretches of window tops stay uncovered and hands them out screen by screen.
 * VisibleTops first cuts each surface's top row with Subtract against the surfaces stacked above
 * it, in root coordinates. It then asks FullScreens which screens are taken and clips the spans to
 * the others. Nothing is kept between calls.
 */
#include "platform/overlay/window_tops.h"

#include <algorithm>

namespace {
// Takes the columns [left, right) out of every span of the list.
void Subtract(std::vector<TopSpan>& spans, int left, int right) {
    std::vector<TopSpan> kept;
    for (const TopSpan& span : spans) {
        if (right <= span.left || left >= span.right) {
            kept.push_back(span);
            continue;
        }
        // Both sides can remain: [30, 60) out of [0, 100) leaves [0, 30) and [60, 100). A cut over
        // the whole span leaves nothing.
        if (span.left < left) {
            kept.push_back({span.y, span.left, left});
        }
        if (right < span.right) {
            kept.push_back({span.y, right, span.right});
        }
    }
    spans = std::move(kept);
}

qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The screens a full-screen frame takes: those it covers whole, or else the one it overlaps most.
std::vector<bool> FullScreens(const std::vector<WindowFrame>& windows,
                              const std::vector<QRect>& screens) {
    std::vector<bool> taken(screens.size(), false);
    for (const WindowFrame& window : windows) {
        if (window.role != WindowFrame::Role::FullScreen) {
            continue;
        }
        bool coversOne = false;
        for (size_t i = 0; i < screens.size(); ++i) {
            if (window.frame.contains(screens[i])) {
                taken[i] = coversOne = true;
            }
        }
        if (coversOne) {
            continue;
        }
        qint64 best = 0;
        size_t bestScreen = screens.size();
        for (size_t i = 0; i < screens.size(); ++i) {
            const qint64 area = OverlapArea(window.frame, screens[i]);
            // Strictly greater, starting from 0: on a tie the earlier screen wins, and a frame
            // that overlaps no screen takes none.
            if (area > best) {
                best = area;
                bestScreen = i;
            }
        }
        if (bestScreen < screens.size()) {
            taken[bestScreen] = true;
        }
    }
    return taken;
}
}  // namespace

std::vector<ScreenTops> VisibleTops(const std::vector<WindowFrame>& bottomToTop,
                                    const std::vector<QRect>& screens) {
    // Each surface's top row, less every surface above it that reaches over that row.
    std::vector<TopSpan> spans;
    for (size_t i = 0; i < bottomToTop.size(); ++i) {
        const WindowFrame& window = bottomToTop[i];
        if (window.role != WindowFrame::Role::Surface || window.frame.isEmpty()) {
            continue;
        }
        const int y = window.frame.top();
        // QRect::right() is left + width - 1, so the exclusive end comes from the width.
        std::vector<TopSpan> top{
            {y, window.frame.left(), window.frame.left() + window.frame.width()}};
        for (size_t j = i + 1; j < bottomToTop.size() && !top.empty(); ++j) {
            const QRect& above = bottomToTop[j].frame;
            // bottom() is the last row inside: a frame at top 100, height 50, cuts tops on rows
            // 100 to 149. Full-screen windows cut nothing here; their screens lose all spans
            // below.
            if (bottomToTop[j].role == WindowFrame::Role::Surface && !above.isEmpty() &&
                above.top() <= y && y <= above.bottom()) {
                Subtract(top, above.left(), above.left() + above.width());
            }
        }
        spans.insert(spans.end(), top.begin(), top.end());
    }

    const std::vector<bool> fullScreen = FullScreens(bottomToTop, screens);
    std::vector<ScreenTops> result;
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens[i];
        ScreenTops tops{screen, fullScreen[i], {}};
        for (const TopSpan& span : spans) {
            // A span across two screens is split: [1800, 2100) gives [1800, 1920) and [1920, 2100)
            // where they meet at 1920.
            const int left = std::max(span.left, screen.left());
            const int right = std::min(span.right, screen.left() + screen.width());
            if (!tops.fullScreen && screen.top() <= span.y && span.y <= screen.bottom() &&
                left < right) {
                tops.spans.push_back({span.y, left, right});
            }
        }
        // Added even without spans, so that result[i] belongs to screens[i].
        result.push_back(std::move(tops));
    }
    return result;
}
