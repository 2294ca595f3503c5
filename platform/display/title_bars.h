#pragma once

// Server-side decorations on Wayland. To draw title bars itself Qt loads its OpenGL support with
// the first window: tens of megabytes of graphics driver that nothing else uses. A compositor
// that offers xdg-decoration draws them instead, so while this object lives it sets
// QT_WAYLAND_DISABLE_WINDOWDECORATION (unless the user set it). Qt reads it with the first window;
// unsetting it afterwards keeps programs started later from inheriting it. Nothing on Windows.
class CompositorTitleBars {
  public:
    CompositorTitleBars();
    ~CompositorTitleBars();
    CompositorTitleBars(const CompositorTitleBars&) = delete;
    CompositorTitleBars& operator=(const CompositorTitleBars&) = delete;

  private:
    bool told_ = false;
};
