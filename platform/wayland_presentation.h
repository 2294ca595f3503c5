#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <memory>

class QWindow;

// Shows a picture in a window of a Wayland compositor without Qt's window buffer: a surface of
// our own, a subsurface of the window's that lies over all of it but a band along the top (where
// Qt goes on painting the menu bar), showing buffers of shared memory (wl_shm, memfd). A present
// copies into a buffer only the tiles that changed since that buffer was last shown, names only
// them as damage, and waits for the compositor's frame callback before the next one. Two buffers
// take turns: the compositor may read a buffer until it releases it, and nothing is written into
// a buffer before then. On a screen scaled by a whole number the buffers have the screen's pixels,
// each of the picture's pixels enlarged to a block, and the surface says the scale.
class WaylandPresentation {
  public:
    // For a shown top-level window of the program; band: the height along its top that Qt keeps
    // painting. Null when the program does not run on Wayland, the window's scale is not a whole
    // number, or the compositor lacks what this needs (subsurfaces, shared memory in 32-bit
    // pixels, damage in buffer pixels): Qt's window buffer then has to do the work.
    static std::unique_ptr<WaylandPresentation> Create(QWindow* window, int band);
    ~WaylandPresentation();
    WaylandPresentation(const WaylandPresentation&) = delete;
    WaylandPresentation& operator=(const WaylandPresentation&) = delete;

    // The picture to show: an RGB32 image that stays where it is for as long as this shows it
    // (the drawing surface's own), in the window's own pixels, its top-left corner at the
    // window's. Only the part below the band is shown.
    void SetPicture(const QImage* picture);
    // The region of the picture changed: shows it at the next frame the compositor asks for.
    void Show(const QRegion& changed);
    // The window's part that this shows, in the window's pixels.
    QRect Part() const;
    // Whether the window still has the surface this was made for (Qt makes a new one should the
    // window be hidden and shown again); if not, a new presentation is needed.
    bool StillShows(QWindow* window) const;

    // A frame callback or a buffer released: shows what waits, if it may now.
    void OnCompositor();

    struct Wayland;

  private:
    explicit WaylandPresentation(std::unique_ptr<Wayland> wayland);
    void PresentIfDue();
    bool MakeBuffers();

    std::unique_ptr<Wayland> w_;
};
