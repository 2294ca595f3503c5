#pragma once

#include "layer/ledges.h"
#include "platform/overlay/window_tops.h"
#include "ui/scene_window/scene_window.h"

// One screen's layer over the user's desktop: a scene window that is see-through where the scene
// is black and lets every click through, with no greeting and no pen, whose snow also settles on
// the visible tops of the desktop's windows beneath it. It stands still and hidden while a
// full-screen program covers its screen, or while nothing can show it see-through.
class LayerWindow : public SceneWindow {
    Q_OBJECT
  public:
    // options.overDesktop is set here, and the present interval where none is given: the
    // system's for such a window (OverlayPresentIntervalMs). The snow still falls 100 frames a
    // second.
    LayerWindow(Options options, GroundPictures& grounds, RandomSource& random);

    // The tops on this window's screen as last read (device pixels of the desktop).
    void FollowTops(const ScreenTops& tops);
    // Whether a compositing manager shows the window see-through now.
    void SetShownThrough(bool shown);

    const Ledges& WindowLedges() const { return ledges_; }

  private:
    // Lays the last tops on the surface.
    void LayTops();
    void UpdatePause();

    Ledges ledges_;
    ScreenTops tops_;
    bool shownThrough_ = true;
};
