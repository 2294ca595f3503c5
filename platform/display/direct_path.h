#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/present_path.h"
#include "platform/display/scene_scale.h"
#include "platform/surface/changed_tiles.h"

class SurfaceView;

// Straight from the surface's memory (X11: memory the server shares; Windows: a DIB section), in
// a child window of its own below the cover: no second screen-sized copy in Qt's window buffer
// and no paint event on each frame, only the boxes of the changed pixels, each one small request
// or one small copy. On a screen scaled by a whole number the changed pixels are enlarged into a
// device-sized picture and shown from there. A display system's side of it is a Port (x11/,
// windows/); the scaling and the choice of what to show are the same for all.
class DirectPath final : public PresentPath {
  public:
    // What a display system does for the surface's own window (the view), in its device pixels.
    class Port {
      public:
        virtual ~Port() = default;
        // How frames reach the screen, as PresentPath::Name says it.
        virtual const char* Name() const = 0;
        // A new black picture of that size (QImage::Format_RGB32) in memory the display system
        // reads directly where it can, in ordinary memory otherwise. The memory goes back to
        // the system once the last copy of the image is gone, whether or not the port is.
        virtual QImage NewImage(QSize size) = 0;
        // Whether the picture is one NewImage made in memory the display system reads directly.
        virtual bool Owns(const QImage& picture) const = 0;
        // Shows the rectangle (inside the picture) of an RGB32 picture at `to` in the window;
        // costs no copying on our side for a picture the port owns.
        virtual void Put(const QImage& picture, const QRect& rect, QPoint to) = 0;
        // Shows `width` x `height` pixels, rows one after another, at `to` in the window.
        virtual void PutBlock(const uint32_t* pixels, int width, int height, QPoint to) = 0;
        // Sends what was put on its way to the screen.
        virtual void Flush() = 0;
        // The window's place in its parent, as the display system has it now.
        virtual QRect DeviceGeometry() const = 0;
    };
    // The display system's port for a native window of the program; null when it cannot serve
    // the window (then Qt's window buffer has to do the work).
    using MakePort = std::unique_ptr<Port> (*)(QWidget& view);

    // Null when the window cannot be served this way: makePort gives no port for the view, or
    // the scale is no whole number and above 2 (250 %), where the view's place on the screen need
    // not fall on whole blocks.
    static std::unique_ptr<DirectPath> Create(Surface& surface, QWidget& window, QWidget* cover,
                                              Host& host, MakePort makePort);
    ~DirectPath() override;
    DirectPath(const DirectPath&) = delete;
    DirectPath& operator=(const DirectPath&) = delete;

    const char* Name() const override { return port_->Name(); }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool) override { return region; }

    // The steps a present and an exposure take, for any picture shown in the view (the surface's
    // image in the show; the checks of each display system show pictures of their own).
    //
    // A new black picture of that size (QImage::Format_RGB32), in memory the display system reads
    // directly where it can (see Port::NewImage).
    QImage NewImage(QSize size) { return port_->NewImage(size); }
    // Whether the picture lives where the display system reads it.
    bool Owns(const QImage& picture) const { return port_->Owns(picture); }
    // The view shows the part of the picture given (its top-left corner at the view's); shows
    // there what the region names (in the picture's coordinates) and sends it on its way. The
    // picture may be any RGB32 image; one made by NewImage costs no copying. The display system
    // may read the pixels a little later: a pixel changed before then shows its new value, and
    // is shown again anyway by the next call that names it.
    // On a scaled screen the picture, the region and the part count in the window's own
    // (logical) pixels: the region's pixels are enlarged into a device-sized picture of the
    // path's own, in memory the display system reads where it can, and shown from there.
    void Show(const QImage& picture, const QRegion& region, const QRect& part);
    // For a picture whose every change comes with the record of its changed pixels (taken from
    // its ChangedTiles): on a scaled screen, notes the pixels the record names as due to be
    // enlarged into the device-sized picture, which otherwise keeps what it holds. They are
    // enlarged only when a large part of the picture is next shown from there. Hand over every
    // record, also while the view is not shown. Nothing to do at a scale of 1.
    void Follow(const QImage& picture, const ChangedTiles::Pixels& changes);
    // As Show, for a picture whose changes Follow has been given: shows the box of each changed
    // tile's changed rows and columns (everything when the record says so). At a scale of 1 they
    // are read from the picture's own memory. On a scaled screen the few pixels of each box are
    // enlarged on their own and shown from there, which leaves the large device-sized picture
    // alone: writing a few pixels into each of its many pages cost more than the pixels
    // themselves.
    void ShowChanges(const QImage& picture, const ChangedTiles::Pixels& changes, const QRect& part);
    // Device pixels to each of the picture's pixels across.
    int Scale() const { return block_; }

  private:
    DirectPath(Surface& surface, const QWidget& window, const SceneScale& scale);
    // The part of the surface the view shows, in the surface's pixels.
    QRect Part();
    // Enlarges into the device-sized picture what Follow noted as due there.
    void CatchUp(const QImage& picture);
    // On a scaled screen: a device-sized picture for the picture, holding all of it enlarged
    // when it is new. False when the picture cannot be shown.
    bool Prepare(const QImage& picture);
    // Shows the rectangles as Show does, enlarging them first when `enlarge`.
    void ShowRects(const QImage& picture, const QRect* begin, const QRect* end, const QRect& part,
                   bool enlarge);

    Surface& surface_;
    const QWidget& window_;
    SceneScale scale_;
    // Device pixels to each of the surface's pixels across, as the view was made for.
    int block_;
    // At a scale that is no whole number: the view's place on the screen, and its place in the
    // window when that was asked.
    QRect part_;
    QRect placeAsked_;
    QPointer<SurfaceView> view_;
    std::unique_ptr<Port> port_;
    bool madeImages_ = false;
    // The changed pixels of the last present.
    ChangedTiles::Pixels changed_;
    // On a scaled screen: the enlarged picture, device-sized, and the picture's changed pixels
    // not yet enlarged into it.
    QImage device_;
    ChangedTiles behind_;
    ChangedTiles::Pixels catchUp_;
    std::vector<QRect> boxes_;
    std::vector<uint32_t> enlarged_;  // one box's pixels, enlarged
};
