#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cmath>

// How the surface's pixels lie on a window of a scaled desktop. Each of them is a square block of
// `block` device pixels: the whole scale at or below the desktop's (1 at 125 %, 150 % and 175 %,
// 2 at 200 % and 250 %), so that every pixel of the scene, and every flake, is the same size on
// the screen and none is smoothed. The window itself, its menu bar and its dialogs follow the
// desktop's own scale: one of the window's (logical) pixels is `perWindowPixel` surface pixels
// across, 1 at whole scales (where nothing differs from the window's pixels) and 1.5 at 150 %.
struct SceneScale {
    int block = 1;
    double perWindowPixel = 1.0;
    // Device pixels to one of the window's own pixels across.
    double ratio = 1.0;

    // For a window whose device pixel ratio is `ratio`.
    static SceneScale For(double ratio) {
        SceneScale scale;
        if (ratio > 0) {
            scale.ratio = ratio;
            scale.block = std::clamp(static_cast<int>(std::floor(ratio + 1e-6)), 1, 8);
            scale.perWindowPixel = ratio / scale.block;
            if (std::abs(scale.perWindowPixel - 1.0) < 1e-6) {
                scale.perWindowPixel = 1.0;
            }
        }
        return scale;
    }
    static SceneScale Of(const QWidget& window) { return For(window.devicePixelRatioF()); }

    // Whether the surface's pixels are the window's own.
    bool Whole() const { return perWindowPixel == 1.0; }
    // Whether a backend that fills buffers of the window's device size (Wayland) can show the
    // surface: only at a whole ratio do whole blocks fill them.
    bool FitsDeviceBuffers() const { return Whole(); }
    // Whether a backend that shows the surface in a child window the window system places (X11,
    // GDI) can: at a fractional ratio above 2 the child's device position may split a block.
    bool FitsChildWindow() const { return Whole() || block == 1; }

    // The size in device pixels of the native window of a window of that (logical) size: Qt
    // rounds the size times the ratio to the nearest pixel, as it rounds the screen's logical
    // size, so that a window that covers the screen has the screen's device pixels (1097x617 at
    // 175 % is 1920x1080).
    QSize DeviceSize(QSize window) const {
        return QSize(qRound(window.width() * ratio), qRound(window.height() * ratio));
    }
    // The surface that covers a window of that size: every whole block of its device pixels.
    QSize SurfaceSize(QSize window) const {
        const QSize device = DeviceSize(window);
        return QSize(device.width() / block, device.height() / block);
    }
    // The surface's pixel under a point of the window, given as Qt has it before rounding it to
    // the window's own pixels (UnroundedPosition), so that every device pixel, the last column's
    // too, lands in the block it lies in.
    QPoint SurfacePixel(QPointF window) const {
        return QPoint(Floor(window.x() * perWindowPixel), Floor(window.y() * perWindowPixel));
    }
    // The surface's pixels that a rectangle of the window touches, and the other way round.
    QRect ToSurface(const QRect& window) const { return Outward(window, perWindowPixel); }
    QRect ToWindow(const QRect& surface) const { return Outward(surface, 1.0 / perWindowPixel); }
    QRegion ToSurface(const QRegion& window) const { return Map(window, perWindowPixel); }
    QRegion ToWindow(const QRegion& surface) const { return Map(surface, 1.0 / perWindowPixel); }

  private:
    static int Floor(double v) { return static_cast<int>(std::floor(v + 1e-6)); }
    static int Ceil(double v) { return static_cast<int>(std::ceil(v - 1e-6)); }
    static QRect Outward(const QRect& r, double factor) {
        if (factor == 1.0 || r.isEmpty()) {
            return r;
        }
        return QRect(
            QPoint(Floor(r.left() * factor), Floor(r.top() * factor)),
            QPoint(Ceil((r.right() + 1) * factor) - 1, Ceil((r.bottom() + 1) * factor) - 1));
    }
    QRegion Map(const QRegion& region, double factor) const {
        if (Whole()) {
            return region;
        }
        QRegion mapped;
        for (const QRect& r : region) {
            mapped += Outward(r, factor);
        }
        return mapped;
    }
};

// Where a mouse event lies in the widget it is given to, before Qt rounds it to the widget's own
// pixels: at 175 % a pointer on the screen's last column is at 1096.57 of a window 1097 wide,
// which Qt gives as 1097. The scene position it leaves unrounded, but that is relative to the
// native window the event came to, which may be a child's at a whole number of pixels from the
// widget's corner (the surface's view): the position given is the scene position rounded plus
// that offset, which is what the rounding leaves between the two.
inline QPointF UnroundedPosition(const QMouseEvent& event) {
    const QPointF scene = event.scenePosition();
    const QPointF apart = event.position() - scene;
    return scene + QPointF(std::ceil(apart.x() - 0.5), std::ceil(apart.y() - 0.5));
}
