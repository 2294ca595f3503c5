#pragma once

#include <QObject>
#include <QSize>
#include <memory>

#include "platform/display/present_path.h"
#include "platform/display/window_buffer_path.h"
#include "platform/surface/changed_tiles.h"

class WaylandPresentation;

// Wayland backend: attaches shm buffers of our own to the window's wl_surface, copying only the
// damage, with the cover rendered into them. Starts once the window is exposed; until then, and
// for good when the compositor or the ratio rules it out, Qt's window buffer presents.
class WaylandPresentPath final : public QObject, public PresentPath {
  public:
    WaylandPresentPath(Surface& surface, QWidget& window, QWidget* cover, Host& host);
    ~WaylandPresentPath() override;

    const char* Name() const override;
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool intoWindowBuffer) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Starts our buffers once the window is exposed, and again when Qt gave it a new wl_surface.
    void Start();
    // Renders the cover as it is now for our buffers.
    void ShowCover();
    // The damage since Qt last painted, resized with the surface (a new size damages it all).
    ChangedTiles& SinceQtPaint();

    Surface& surface_;
    QWidget& window_;
    QWidget* cover_;
    Host& host_;
    WindowBufferPath windowBuffer_;
    std::unique_ptr<WaylandPresentation> wayland_;
    bool waiting_ = true;           // until our buffers start or are ruled out
    bool coverDue_ = false;         // a render of the cover is queued
    bool drawingCover_ = false;     // inside our own render of the cover
    ChangedTiles::Pixels changed_;  // the last present's damage
    // Qt's window buffer replaces ours on the wl_surface whenever Qt paints, so each Qt paint
    // must also copy all the damage since the last one.
    ChangedTiles sinceQtPaint_;
    QSize sinceQtPaintSize_;
};
