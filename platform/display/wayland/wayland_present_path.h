#pragma once

#include <QObject>
#include <QSize>
#include <memory>

#include "platform/display/present_path.h"
#include "platform/display/window_buffer_path.h"
#include "platform/surface/changed_tiles.h"

class WaylandPresentation;

// On Wayland: the window's surface shows buffers of shared memory of our own, into which only the
// changed pixels are copied, with the cover drawn over them. They start once the window is on the
// screen; until then, and for good should the compositor lack what they need, Qt's window buffer
// shows the surface.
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
    // Starts presenting from our buffers once the window is on the screen (again, after Qt gave
    // it a new surface).
    void Start();
    // Draws the cover for our buffers, as it is now.
    void ShowCover();
    // The record of what changed since Qt last painted, for a surface of the size it has now
    // (everything counts as changed after a new size).
    ChangedTiles& SinceQtPaint();

    Surface& surface_;
    QWidget& window_;
    QWidget* cover_;
    Host& host_;
    WindowBufferPath windowBuffer_;
    std::unique_ptr<WaylandPresentation> wayland_;
    // Until our own buffers show the window or are known to be impossible.
    bool waiting_ = true;
    // The cover is to be drawn for our buffers again.
    bool coverDue_ = false;
    bool drawingCover_ = false;
    // The changed pixels of the last present.
    ChangedTiles::Pixels changed_;
    // What of the surface changed since Qt last painted its buffer, which has to hold all of it
    // whenever it goes to the window's surface.
    ChangedTiles sinceQtPaint_;
    QSize sinceQtPaintSize_;
};
