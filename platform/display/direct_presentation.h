#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface/changed_tiles.h"

// Shows a picture in a native window straight from the picture's own memory, without the copy
// that Qt's window buffer would hold: the picture lives where the display system reads it (memory
// shared with the X server, a DIB section), so a changed rectangle costs one small request or one
// small copy and nothing more. A display system's side of it is a Port (x11/, windows/); the
// scaling and the choice of what to show are the same for all.
class DirectPresentation {
  public:
    // What a display system does for a presentation, in device pixels of its window.
    class Port {
      public:
        virtual ~Port() = default;
        // A new black picture of that size (QImage::Format_RGB32) in memory the display system
        // reads directly where it can, in ordinary memory otherwise. The memory goes back to
        // the system once the last copy of the image is gone.
        virtual QImage NewImage(QSize size) = 0;
        // Shows the rectangle (inside the picture) of an RGB32 picture at `to` in the window;
        // costs no copying on our side for a picture NewImage made.
        virtual void Put(const QImage& picture, const QRect& rect, QPoint to) = 0;
        // Shows `width` x `height` pixels, rows one after another, at `to` in the window.
        virtual void PutBlock(const uint32_t* pixels, int width, int height, QPoint to) = 0;
        // Sends what was put on its way to the screen.
        virtual void Flush() = 0;
        // The window's place in its parent, as the display system has it now.
        virtual QRect DeviceGeometry() const = 0;
    };

    // Each of the picture's pixels is a block of `scale` device pixels across (1 to 8).
    DirectPresentation(std::unique_ptr<Port> port, int scale);
    virtual ~DirectPresentation();
    DirectPresentation(const DirectPresentation&) = delete;
    DirectPresentation& operator=(const DirectPresentation&) = delete;

    // A new black picture of that size (QImage::Format_RGB32), in memory the display system reads
    // directly where it can (see Port::NewImage).
    QImage NewImage(QSize size) { return port_->NewImage(size); }
    // The window shows the part of the picture given (its top-left corner at the window's);
    // shows there what the region names (in the picture's coordinates) and sends it on its way.
    // The picture may be any RGB32 image; one made by NewImage costs no copying. The display
    // system may read the pixels a little later: a pixel changed before then shows its new
    // value, and is shown again anyway by the next call that names it.
    // On a scaled screen the picture, the region and the part count in the window's own
    // (logical) pixels: the region's pixels are enlarged into a device-sized picture of the
    // presentation's own, in memory the display system reads where it can, and shown from there.
    void Show(const QImage& picture, const QRegion& region, const QRect& part);
    // For a picture whose every change comes with the record of its changed pixels (taken from
    // its ChangedTiles): on a scaled screen, notes the pixels the record names as due to be
    // enlarged into the device-sized picture, which otherwise keeps what it holds. They are
    // enlarged only when a large part of the picture is next shown from there. Hand over every
    // record, also while the window is not shown. Nothing to do at a scale of 1.
    void Follow(const QImage& picture, const ChangedTiles::Pixels& changes);
    // As Show, for a picture whose changes Follow has been given: shows the box of each changed
    // tile's changed rows and columns (everything when the record says so). At a scale of 1 they
    // are read from the picture's own memory. On a scaled screen the few pixels of each box are
    // enlarged on their own and shown from there, which leaves the large device-sized picture
    // alone: writing a few pixels into each of its many pages cost more than the pixels
    // themselves.
    void Present(const QImage& picture, const ChangedTiles::Pixels& changes, const QRect& part);
    // Device pixels to each of the picture's pixels across.
    int Scale() const { return scale_; }
    // The window's place in its parent, in device pixels, as the display system has it now.
    QRect DeviceGeometry() const { return port_->DeviceGeometry(); }

  protected:
    const Port& port() const { return *port_; }

  private:
    // Enlarges into the device-sized picture what Follow noted as due there.
    void CatchUp(const QImage& picture);
    // On a scaled screen: a device-sized picture for the picture, holding all of it enlarged
    // when it is new. False when the picture cannot be shown.
    bool Prepare(const QImage& picture);
    // Shows the rectangles as Show does, enlarging them first when `enlarge`.
    void ShowRects(const QImage& picture, const QRect* begin, const QRect* end, const QRect& part,
                   bool enlarge);

    std::unique_ptr<Port> port_;
    int scale_;
    // On a scaled screen: the enlarged picture, device-sized, and the picture's changed pixels
    // not yet enlarged into it.
    QImage device_;
    ChangedTiles behind_;
    ChangedTiles::Pixels catchUp_;
    std::vector<QRect> boxes_;
    std::vector<uint32_t> block_;  // one box's pixels, enlarged
};
