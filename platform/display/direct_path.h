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

// Presents from memory the window system reads directly (X11 shared memory, a GDI DIB section)
// into a child window below the cover: each frame puts only the boxes of the damaged pixels, with
// no paint event and no copy into Qt's window buffer. At a block above 1 the damaged pixels are
// enlarged to device pixels first. The window system's side is a Port (x11/, windows/).
class DirectPath final : public PresentPath {
  public:
    // A window system's side, for the child window, in its device pixels.
    class Port {
      public:
        virtual ~Port() = default;
        // As PresentPath::Name.
        virtual const char* Name() const = 0;
        // A black RGB32 image, in memory the window system reads directly where it can. The
        // memory is released with the image's last copy, even after the port is gone.
        virtual QImage NewImage(QSize size) = 0;
        // Whether the image is one NewImage made in directly read memory.
        virtual bool Owns(const QImage& picture) const = 0;
        // Puts `rect` of an RGB32 image at `to` in the window; no copy for an image it owns.
        virtual void Put(const QImage& picture, const QRect& rect, QPoint to) = 0;
        // Puts `width` x `height` packed pixels at `to` in the window.
        virtual void PutBlock(const uint32_t* pixels, int width, int height, QPoint to) = 0;
        // Sends the puts of this frame to the screen.
        virtual void Flush() = 0;
        // The window's device geometry in its parent, as the window system has it now.
        virtual QRect DeviceGeometry() const = 0;
    };
    // The port for a native window; null when the window system cannot serve it.
    using MakePort = std::unique_ptr<Port> (*)(QWidget& view);

    // Null when makePort gives no port or SceneScale rules out a child window at this ratio.
    static std::unique_ptr<DirectPath> Create(Surface& surface, QWidget& window, QWidget* cover,
                                              Host& host, MakePort makePort);
    ~DirectPath() override;
    DirectPath(const DirectPath&) = delete;
    DirectPath& operator=(const DirectPath&) = delete;

    const char* Name() const override { return port_->Name(); }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool) override { return region; }

  private:
    friend class DirectPathProbe;  // tests/support/direct_path_checks.h

    DirectPath(Surface& surface, const QWidget& window, const SceneScale& scale);
    // The part of the surface the child window shows, in surface pixels.
    QRect Part();
    // Puts the region (picture pixels) of any RGB32 picture whose `part` the child window shows,
    // enlarging it into the device-sized image at a block above 1.
    void Show(const QImage& picture, const QRegion& region, const QRect& part);
    // Notes damage to enlarge into the device-sized image later; every record must come here,
    // also while the window is hidden. Nothing to do at a block of 1.
    void Follow(const QImage& picture, const ChangedTiles::Pixels& changes);
    // Puts the box of each damaged tile, after Follow; at a block above 1 each box is enlarged on
    // its own, which is cheaper than touching the large device-sized image.
    void ShowChanges(const QImage& picture, const ChangedTiles::Pixels& changes, const QRect& part);
    // Enlarges into the device-sized image the damage Follow noted.
    void CatchUp(const QImage& picture);
    // At a block above 1: a device-sized image for the picture, filled whole when new. False when
    // the picture cannot be shown.
    bool Prepare(const QImage& picture);
    // Puts the rects, enlarging them first when `enlarge`.
    void ShowRects(const QImage& picture, const QRect* begin, const QRect* end, const QRect& part,
                   bool enlarge);

    Surface& surface_;
    const QWidget& window_;
    SceneScale scale_;
    int block_;  // as the child window was made for
    // At a fractional ratio: the child window's device geometry, and its logical one when read.
    QRect part_;
    QRect placeAsked_;
    QPointer<SurfaceView> view_;
    std::unique_ptr<Port> port_;
    bool madeImages_ = false;
    ChangedTiles::Pixels changed_;  // the last present's damage
    // At a block above 1: the enlarged device-sized image and the damage not yet enlarged into it.
    QImage device_;
    ChangedTiles behind_;
    ChangedTiles::Pixels catchUp_;
    std::vector<QRect> boxes_;
    std::vector<uint32_t> enlarged_;  // one box's pixels, enlarged
};
