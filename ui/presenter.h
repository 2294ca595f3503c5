#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QRegion>
#include <QTimer>
#include <memory>

#include "platform/surface/changed_tiles.h"

class QPaintEvent;
class QWidget;
class Surface;
class WaylandPresentation;
class X11Presentation;

// Shows the drawing surface in its window: only the parts that changed, at most once per display
// refresh, however often the scene asks.
//
// On X11 the surface is shown straight from its own memory, which the display server shares, in
// a child window of its own below the menu bar: no second screen-sized copy in Qt's window buffer
// and no copying of pixels on each frame. On a screen scaled by a whole number the changed parts
// are enlarged into a shared device-sized picture and shown from there. On Wayland
// the window's surface shows buffers of shared memory of the presenter's own, into which only the
// changed parts are copied, with the menu bar drawn over them. Elsewhere, and for any part of the
// window those leave free, the window's paint event copies the changed parts into Qt's window
// buffer.
class Presenter : public QObject {
    Q_OBJECT
  public:
    // cover: a child of the window that lies over the surface for good (the menu bar); what it
    // covers is never shown again from the surface.
    Presenter(Surface& surface, QWidget& window, QWidget* cover = nullptr);
    ~Presenter() override;

    // The surface has new pixels to show: presents now, or after the rest of the display
    // refresh interval when the last present was more recent than that. nextFrameMs > 0: the
    // snowfall's next frame asks again within that time, and the pixels wait for it, so presents
    // fall on frames and wake nothing up; only should that frame not come (a modal dialog holds
    // the snowfall) are they shown that much later on their own.
    void Request(int nextFrameMs = 0);
    // The window's paint event: copies the surface into the parts of the window it names.
    void Paint(QPaintEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class SurfaceView;
    void PresentNow();
    // Puts the surface's child window over all of the window but a band along the top edge
    // that the cover takes.
    void PlaceView();
    // Shows the region of the surface (in its coordinates) in its own child window.
    void ShowDirectly(const QRegion& region);
    // On Wayland: starts presenting from buffers of our own once the window is on the screen;
    // Qt's window buffer shows everything should the compositor not have what that needs.
    void StartWayland();
    // On Wayland: draws the cover for our buffers, as it is now.
    void ShowCover();
    // On Wayland: the record of what changed since Qt last painted, for a surface of the size
    // it has now (everything counts as changed after a new size).
    ChangedTiles& SinceQtPaint();
    bool HasDirect() const;
    bool HasWayland() const;

    Surface& surface_;
    QWidget& window_;
    const QWidget* cover_;
#if DRIFTMERE_X11_WAYLAND
    std::unique_ptr<X11Presentation> direct_;
    std::unique_ptr<WaylandPresentation> wayland_;
#endif
    // On Wayland, until our own buffers show the window or are known to be impossible.
    bool waylandExpected_ = false;
    // On Wayland: the cover is to be drawn for our buffers again.
    bool coverDue_ = false;
    bool drawingCover_ = false;
    SurfaceView* view_ = nullptr;
    // What of the window neither the surface's child window nor the cover takes.
    QRegion uncovered_;
    // The changed pixels of the last present, for a presentation that enlarges them.
    ChangedTiles::Pixels changedPixels_;
    // On Wayland: what of the surface changed since Qt last painted its buffer, which has to hold
    // all of it whenever it goes to the window's surface.
    ChangedTiles sinceQtPaint_;
    QSize sinceQtPaintSize_;
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastPresent_ = -1000000;
    int interval_ = 16;
    // For the start-up measurement script: with DRIFTMERE_REPORT_FIRST_FRAME set, the moment the
    // first frame reaches the screen goes to standard error.
    bool firstPaintDone_ = false;
};
