#include "layer/layer_window.h"

#include "platform/display/scene_scale.h"
#include "platform/overlay/overlay_window.h"

namespace {
SceneWindow::Options OverDesktop(SceneWindow::Options options) {
    options.overDesktop = true;
    options.pen = false;
    // Nothing interrupts the user's desktop: a picture that cannot be read is left out quietly.
    options.reportFailures = false;
    if (options.presentIntervalMs == 0) {
        options.presentIntervalMs = OverlayPresentIntervalMs();
    }
    return options;
}
}  // namespace

LayerWindow::LayerWindow(Options options, GroundPictures& grounds, RandomSource& random)
    : SceneWindow(OverDesktop(options), grounds, random) {
    // A new size or scale makes a new surface, without ledges.
    connect(this, &SceneWindow::StartedAgain, this, [this] {
        ledges_.Forget();
        LayTops();
    });
}

void LayerWindow::FollowTops(const ScreenTops& tops) {
    tops_ = tops;
    LayTops();
    UpdatePause();
}

void LayerWindow::SetShownThrough(bool shown) {
    shownThrough_ = shown;
    UpdatePause();
}

void LayerWindow::LayTops() {
    const int block = SceneScale::Of(*this).block;
    DrawThenPresent([&] { ledges_.Follow(surface(), tops_.spans, tops_.screen.topLeft(), block); });
}

void LayerWindow::UpdatePause() {
    SetPaused(tops_.fullScreen || !shownThrough_);
}
