#pragma once

// Title bars on Wayland. Qt draws them itself for a compositor that draws none, and to be able to
// it loads its OpenGL support with the first window: tens of megabytes of graphics driver (on a
// machine without a graphics card, all of the software renderer), which nothing else of the
// program uses. A compositor that offers to draw them (xdg-decoration) draws them for every
// window with one, and Qt then draws none anyway.

// For the time until the program's first window is made: where the program runs on Wayland and
// the compositor draws title bars, tells Qt it need not be able to draw them (unless the user
// said otherwise); elsewhere does nothing (wayland/wayland_title_bars.cpp, and
// title_bars_windows.cpp for Windows, which draws every title bar itself). Qt reads that once,
// with the first window; the setting ends with this object, so that programs started later do
// not inherit it.
class CompositorTitleBars {
  public:
    CompositorTitleBars();
    ~CompositorTitleBars();
    CompositorTitleBars(const CompositorTitleBars&) = delete;
    CompositorTitleBars& operator=(const CompositorTitleBars&) = delete;

  private:
    bool told_ = false;
};
