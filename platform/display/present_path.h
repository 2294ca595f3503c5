#pragma once

#include <QRegion>
#include <memory>

class QWidget;
class Surface;

// One way a frame of the drawing surface reaches the screen: straight from the surface's memory
// (X11, Windows), through buffers of our own (Wayland), or through Qt's window buffer, which the
// window's paint event fills. Whoever presents the surface in its window (the presenter) keeps the
// pacing and the paint event; a path does the rest, for the system and display it was made for.
class PresentPath {
  public:
    // What a path asks of the presenter that holds it.
    class Host {
      public:
        // The surface is to be shown now rather than at the next frame (the window is brought up
        // to date before the screen is read, say).
        virtual void PresentNow() = 0;
        // A frame of the surface reached the screen.
        virtual void FrameShown() = 0;

      protected:
        ~Host() = default;
    };

    virtual ~PresentPath() = default;

    // How frames reach the screen, as DRIFTMERE_REPORT_PRESENTATION says it: "x11-direct",
    // "gdi-direct", "wayland-buffers", "window-buffer"; null while that is not decided yet.
    virtual const char* Name() const = 0;
    // Shows what changed on the surface since the last present, taking the surface's record of
    // changes. Returns the part of it (in window coordinates) left to Qt's window buffer, which
    // the window's paint event then shows.
    virtual QRegion Present() = 0;
    // The window's paint event is about to copy the region (window coordinates) of the surface;
    // intoWindowBuffer: into Qt's window buffer, which goes to the screen (not a picture of the
    // window, say). Returns the region to copy: this one, or more.
    virtual QRegion BeforeQtPaint(const QRegion& region, bool intoWindowBuffer) = 0;
};

// The way for a window that shows all of the surface (its top-left corner at the window's), from
// the platform Qt runs on: X11, Wayland or Windows where this build has their ways and they can
// serve the window, Qt's window buffer anywhere else. cover: a child of the window that lies over
// the surface for good (the menu bar); what it covers is never shown again from the surface. The
// surface, the window, the cover and the host outlive the path.
std::unique_ptr<PresentPath> ChoosePresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                               PresentPath::Host& host);
