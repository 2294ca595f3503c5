#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <memory>

#include "platform/surface/changed_tiles.h"

class QWindow;

// Presents a picture on a window's wl_surface from two wl_shm buffers of our own (memfd), with a
// cover image over it. Each present copies into the released buffer what it has missed since it
// was last attached, damages only what changed since the last commit, and waits for the frame
// callback. The buffers are in device pixels, each picture pixel a block of `Scale()`. One buffer
// of the window's size on one surface lets the compositor scan it out without compositing.
class WaylandPresentation {
  public:
    // For an exposed top-level window. Null off Wayland, where SceneScale rules out device-sized
    // buffers at the window's ratio, or when the compositor lacks XRGB8888 shm or
    // wl_compositor 4 (damage in buffer pixels).
    static std::unique_ptr<WaylandPresentation> Create(QWindow* window);
    ~WaylandPresentation();
    WaylandPresentation(const WaylandPresentation&) = delete;
    WaylandPresentation& operator=(const WaylandPresentation&) = delete;

    // The RGB32 picture to present, in logical pixels from the window's corner; it must stay at
    // its address while set (the surface's image).
    void SetPicture(const QImage* picture);
    // The cover's RGB32 image in device pixels, over `place` (logical pixels); a null image
    // removes it. Goes out with the next present.
    void SetCover(const QImage& cover, const QRect& place);
    // Damage to present at the next frame callback, less the cover. With the record of changed
    // pixels it came with, copies only those pixels.
    void Show(const QRegion& changed, const ChangedTiles::Pixels* pixels = nullptr);
    // Whether the window still has the wl_surface this was made for (Qt makes a new one when the
    // window is hidden and shown again).
    bool StillShows(QWindow* window) const;

    // A frame callback or a buffer release: presents what waits, if it now may.
    void OnCompositor();
    // The block: device pixels per picture pixel across.
    int Scale() const;

    struct Wayland;

  private:
    explicit WaylandPresentation(std::unique_ptr<Wayland> wayland);
    void PresentIfDue();
    bool MakeBuffers();

    std::unique_ptr<Wayland> w_;
};
