#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/display/direct_presentation.h"
#include "platform/display/present_path.h"
#include "platform/display/scene_scale.h"
#include "platform/surface/changed_tiles.h"

class SurfaceView;

// Straight from the surface's memory (X11: memory the server shares; Windows: a DIB section), in
// a child window of its own below the cover: no second screen-sized copy in Qt's window buffer
// and no paint event on each frame, only the boxes of the changed pixels. On a screen scaled by a
// whole number the changed pixels are enlarged into a device-sized picture and shown from there.
class DirectPresentPath final : public PresentPath {
  public:
    // The display system's presentation for the surface's own window (the view) at that block
    // size (SceneScale::block); null when it cannot serve the window.
    using Presentation = std::function<std::unique_ptr<DirectPresentation>(QWidget* view, int)>;

    // Null when the window cannot be served this way: the presentation could not be made, or the
    // scale is no whole number and above 2 (250 %), where the view's place on the screen need
    // not fall on whole blocks. name: as Name() says it.
    static std::unique_ptr<PresentPath> Create(Surface& surface, QWidget& window, QWidget* cover,
                                               Host& host, const char* name,
                                               const Presentation& presentation);
    ~DirectPresentPath() override;
    DirectPresentPath(const DirectPresentPath&) = delete;
    DirectPresentPath& operator=(const DirectPresentPath&) = delete;

    const char* Name() const override { return name_; }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool) override { return region; }

  private:
    DirectPresentPath(Surface& surface, const QWidget& window, const char* name);
    // The part of the surface the view shows, in the surface's pixels.
    QRect Part();

    Surface& surface_;
    const QWidget& window_;
    const char* name_;
    SceneScale scale_;
    // At a scale that is no whole number: the view's place on the screen, and its place in the
    // window when that was asked.
    QRect part_;
    QRect placeAsked_;
    QPointer<SurfaceView> view_;
    std::unique_ptr<DirectPresentation> presentation_;
    bool madeImages_ = false;
    // The changed pixels of the last present.
    ChangedTiles::Pixels changed_;
};
