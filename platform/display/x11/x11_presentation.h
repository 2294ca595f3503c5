#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/surface/changed_tiles.h"

// Shows a picture in a window of an X11 display straight from the picture's own memory, without
// the copy that Qt's window buffer would hold: the picture's pixels live in memory shared with
// the display server (MIT-SHM), so a changed rectangle costs one small request and no copying on
// our side. Where the server cannot share memory (a display on another machine), the rectangles'
// pixels travel in the requests instead.
class X11Presentation {
  public:
    // For a native window of the program, where each of the picture's pixels is a block of
    // `scale` device pixels across (1 to 8). Null when the program does not run on X11 or when the
    // window is not a 24-bit one that takes 32-bit pixels as QImage::Format_RGB32 holds them (then
    // Qt's own window buffer has to do the work). Such a window shows no alpha: the top byte of
    // each pixel does not matter.
    static std::unique_ptr<X11Presentation> Create(QWidget* window, int scale);
    // As above, at the scale the scene takes on that window (SceneScale).
    static std::unique_ptr<X11Presentation> Create(QWidget* window);
    ~X11Presentation();
    X11Presentation(const X11Presentation&) = delete;
    X11Presentation& operator=(const X11Presentation&) = delete;

    // A new black picture of that size (QImage::Format_RGB32) in memory the display server reads
    // directly, where it can: fresh shared memory, all bits zero, which the window shows as
    // black. The memory goes back to the system once the last copy of the image is gone.
    QImage NewImage(QSize size);
    // The window shows the part of the picture given (its top-left corner at the window's);
    // shows there what the region names (in the picture's coordinates) and sends the requests
    // on their way. The picture may be any RGB32 image; one made by NewImage costs no copying,
    // and the server reads its pixels when it handles the request: a pixel changed before then
    // shows its new value, and is shown again anyway by the next request that names it.
    // On a scaled screen the picture, the region and the part count in the window's own
    // (logical) pixels: the region's pixels are enlarged into a device-sized picture of the
    // presentation's own, in shared memory where it can, and shown from there.
    void Show(const QImage& picture, const QRegion& region, const QRect& part);
    // For a picture whose every change comes with the record of its changed pixels (taken from
    // its ChangedTiles): on a scaled screen, notes the pixels the record names as due to be
    // enlarged into the device-sized picture, which otherwise keeps what it holds. They are
    // enlarged only when a large part of the picture is next shown from there. Hand over every
    // record, also while the window is not shown. Nothing to do at a scale of 1.
    void Follow(const QImage& picture, const ChangedTiles::Pixels& changes);
    // As Show, for a picture whose changes Follow has been given: shows the box of each changed
    // tile's changed rows and columns (everything when the record says so). At a scale of 1 the
    // server reads the boxes from the picture's shared memory. On a scaled screen the few pixels
    // of each box travel enlarged in the request, which leaves the large device-sized picture
    // alone: writing a few pixels into each of its many pages cost more than the pixels
    // themselves.
    void Present(const QImage& picture, const ChangedTiles::Pixels& changes, const QRect& part);
    // Whether NewImage gives shared memory.
    bool SharesMemory() const { return sharesMemory_; }
    // Device pixels to each of the picture's pixels across.
    int Scale() const { return scale_; }
    // The window's place in its parent, in device pixels, as the display server has it now.
    QRect DeviceGeometry() const;

    struct Connection;

  private:
    X11Presentation(std::shared_ptr<Connection> connection, unsigned window, bool sharesMemory,
                    int scale);
    // Shows a rectangle of an RGB32 picture (device pixels) at `to` in the window; segment: the
    // picture's shared memory, 0 when it lives in ordinary memory.
    void Put(const QImage& picture, unsigned segment, const QRect& rect, QPoint to);
    void PutPixels(const QImage& picture, const QRect& rect, QPoint to);
    // Shows `width` x `height` device pixels, rows one after another, at `to` in the window.
    void PutBlock(const uint32_t* pixels, int width, int height, QPoint to);
    // Enlarges into the device-sized picture what Follow noted as due there.
    void CatchUp(const QImage& picture);
    // On a scaled screen: a device-sized picture for the picture, holding all of it enlarged
    // when it is new. False when the picture cannot be shown.
    bool Prepare(const QImage& picture);
    // Shows the region as Show does, enlarging it first when `enlarge`.
    void ShowRegion(const QImage& picture, const QRegion& region, const QRect& part, bool enlarge);
    void ShowRects(const QImage& picture, const QRect* begin, const QRect* end, const QRect& part,
                   bool enlarge);

    std::shared_ptr<Connection> connection_;
    unsigned window_;
    bool sharesMemory_;
    int scale_;
    // On a scaled screen: the enlarged picture, device-sized, and the picture's changed pixels
    // not yet enlarged into it.
    QImage device_;
    ChangedTiles behind_;
    ChangedTiles::Pixels catchUp_;
    std::vector<QRect> boxes_;
    std::vector<uint32_t> block_;  // one box's pixels, enlarged
};
