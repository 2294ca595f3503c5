#pragma once

#include <QRect>
#include <vector>

// The top-level windows of the desktop as a layer over it sees them: every window's outer frame
// (title bar and borders included) in device pixels of the root window, and which of those tops
// carry anything. Pure logic, no display.

struct WindowFrame {
    enum class Role {
        Surface,     // shown: its top edge carries what falls on it, its frame covers what is below
        Ignored,     // minimised, unmapped, one of the layer's own windows, the desktop itself
        FullScreen,  // covers its screen: nothing shows there
    };
    QRect frame;
    Role role = Role::Surface;
};

// A stretch of one window's top edge that no window above covers: the row y, columns
// [left, right). Root coordinates, device pixels.
struct TopSpan {
    int y = 0;
    int left = 0;
    int right = 0;
    friend bool operator==(const TopSpan&, const TopSpan&) = default;
};

// One screen and what lies on it: whether a full-screen window covers it, and the stretches of
// window tops within it, bottom window first.
struct ScreenTops {
    QRect screen;
    bool fullScreen = false;
    std::vector<TopSpan> spans;
    friend bool operator==(const ScreenTops&, const ScreenTops&) = default;
};

// The visible stretches of the windows' top edges, screen by screen, from the windows in stacking
// order (bottom first) and the screens (device pixels of the root window). A full-screen window
// takes every screen it covers whole, or else the one it overlaps most; such a screen has no spans.
std::vector<ScreenTops> VisibleTops(const std::vector<WindowFrame>& bottomToTop,
                                    const std::vector<QRect>& screens);
