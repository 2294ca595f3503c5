#pragma once

#include <QPointer>
#include <memory>

#include "platform/display/present_path.h"
#include "platform/display/scene_scale.h"
#include "platform/surface/changed_tiles.h"

class SurfaceView;
class X11Presentation;

// On X11: the surface is shown straight from its own memory, which the display server shares, in
// a child window of its own below the cover: no second screen-sized copy in Qt's window buffer
// and no copying of pixels on each frame, only the boxes of the changed pixels. On a screen
// scaled by a whole number the changed pixels are enlarged into a shared device-sized picture
// and shown from there.
class X11PresentPath final : public PresentPath {
  public:
    // Null when the window cannot be served this way (see X11Presentation::Create).
    static std::unique_ptr<PresentPath> Create(Surface& surface, QWidget& window, QWidget* cover,
                                               Host& host);
    ~X11PresentPath() override;
    X11PresentPath(const X11PresentPath&) = delete;
    X11PresentPath& operator=(const X11PresentPath&) = delete;

    const char* Name() const override { return "x11-direct"; }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool) override { return region; }

  private:
    X11PresentPath(Surface& surface, const QWidget& window);
    // The part of the surface the view shows, in the surface's pixels.
    QRect Part();

    Surface& surface_;
    const QWidget& window_;
    SceneScale scale_;
    // At a scale that is no whole number: the view's place on the screen, and its place in the
    // window when that was asked.
    QRect part_;
    QRect placeAsked_;
    QPointer<SurfaceView> view_;
    std::unique_ptr<X11Presentation> x11_;
    bool madeImages_ = false;
    // The changed pixels of the last present.
    ChangedTiles::Pixels changed_;
};
