#pragma once

// The display: how frames of the drawing surface reach the screen.
//
//   surface        the scene's RGB32 image; its record of changed tiles is the damage.
//   logical pixel  a pixel as Qt's widgets count them; the window's geometry is in these.
//   device pixel   a pixel of the screen. Device pixel ratio: device pixels per logical pixel,
//                  fractional at 125 %, 150 %, 175 % and 250 %.
//   block          device pixels per surface pixel across: the ratio rounded down (SceneScale).
//                  At a fractional ratio a logical pixel is more than one surface pixel.
//   cover          a child widget over the surface for good (the menu bar). Qt paints it; every
//                  present leaves its area out (cover.h).
//   present path   the backend that puts the damage on the screen: a child window shown from
//                  memory the window system reads (DirectPath: X11 MIT-SHM, GDI DIB sections),
//                  buffers of our own on the window's Wayland surface (WaylandPresentPath), or
//                  Qt's window buffer, which the window's paint event fills (WindowBufferPath).
//   presenter      the path's user (ui/presenter.cpp): paces frames, runs the paint event.

#include <QRegion>
#include <memory>

class QWidget;
class Surface;

class PresentPath {
  public:
    // What a path asks of its presenter.
    class Host {
      public:
        // Present now rather than at the next frame (the window is repainted before a grab).
        virtual void PresentNow() = 0;
        // A frame reached the screen.
        virtual void FrameShown() = 0;

      protected:
        ~Host() = default;
    };

    virtual ~PresentPath() = default;

    // The backend's name as DRIFTMERE_REPORT_PRESENTATION prints it: "x11-direct", "gdi-direct",
    // "wayland-buffers", "window-buffer"; null while not yet decided.
    virtual const char* Name() const = 0;
    // Takes the surface's damage and presents it. Returns the part (logical pixels) left to Qt's
    // window buffer, for the presenter to repaint.
    virtual QRegion Present() = 0;
    // The paint event is about to copy the region (logical pixels) from the surface: into Qt's
    // window buffer when intoWindowBuffer, else into a grab. Returns the region to copy (or more).
    virtual QRegion BeforeQtPaint(const QRegion& region, bool intoWindowBuffer) = 0;
};

// The backend for a window that shows all of the surface from its top-left corner: the platform's
// own where it can serve the window, Qt's window buffer otherwise. cover may be null. The surface,
// the window, the cover and the host outlive the path.
std::unique_ptr<PresentPath> ChoosePresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                               PresentPath::Host& host);
