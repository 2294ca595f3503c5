#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <memory>

#include "platform/surface/changed_tiles.h"

class QWindow;

// Shows a picture in a window of a Wayland compositor without Qt's window buffer: buffers of
// shared memory of our own (wl_shm, memfd) go straight to the window's own surface, the picture
// with a cover (the menu bar, which Qt paints) over it. A present copies into a buffer only the
// tiles that changed since that buffer was last shown, names only them as damage, and waits for
// the compositor's frame callback before the next one. Two buffers take turns: the compositor may
// read a buffer until it releases it, and nothing is written into a buffer before then. On a
// screen scaled by a whole number the buffers have the screen's pixels, each of the picture's
// pixels enlarged to a block, as Qt's own buffers have.
//
// One surface, and one buffer the size of the window on it, is what a compositor can put on the
// screen as it is, without drawing anything itself. Qt's own buffer still goes to the surface
// whenever Qt paints the window (a control changed): it then has to hold the whole picture too.
class WaylandPresentation {
  public:
    // For a shown top-level window of the program. Null when the program does not run on
    // Wayland, the window's scale is not a whole number, or the compositor lacks what this needs
    // (shared memory in 32-bit pixels, damage in buffer pixels): Qt's window buffer then has to
    // do the work.
    static std::unique_ptr<WaylandPresentation> Create(QWindow* window);
    ~WaylandPresentation();
    WaylandPresentation(const WaylandPresentation&) = delete;
    WaylandPresentation& operator=(const WaylandPresentation&) = delete;

    // The picture to show: an RGB32 image that stays where it is for as long as this shows it
    // (the drawing surface's own), in the window's own pixels, its top-left corner at the
    // window's.
    void SetPicture(const QImage* picture);
    // What lies over the picture at `place` (window pixels): an RGB32 image of the place's size
    // times the window's scale. Shown with the next present; a null image takes it away.
    void SetCover(const QImage& cover, const QRect& place);
    // The region of the picture changed: shows it at the next frame the compositor asks for
    // (but for what the cover hides). With the record of the changed pixels the region's tiles
    // were taken with, copies only those pixels.
    void Show(const QRegion& changed, const ChangedTiles::Pixels* pixels = nullptr);
    // Whether the window still has the surface this was made for (Qt makes a new one should the
    // window be hidden and shown again); if not, a new presentation is needed.
    bool StillShows(QWindow* window) const;

    // A frame callback or a buffer released: shows what waits, if it may now.
    void OnCompositor();
    // Device pixels to each of the window's own pixels across.
    int Scale() const;

    struct Wayland;

  private:
    explicit WaylandPresentation(std::unique_ptr<Wayland> wayland);
    void PresentIfDue();
    bool MakeBuffers();

    std::unique_ptr<Wayland> w_;
};
