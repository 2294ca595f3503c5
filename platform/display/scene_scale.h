#pragma once

#include <QMouseEvent>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cmath>

// The scale policy: how the surface's pixels map to a window's device and logical pixels, and which
// backends can present at a device pixel ratio. Each surface pixel is a square block of device
// pixels, the ratio rounded down (1 at 125-175 %, 2 at 200 % and 250 %), so that no flake is
// smoothed; widgets keep the full ratio.
struct SceneScale {
    int block = 1;                // device pixels per surface pixel across, 1 to 8
    double perWindowPixel = 1.0;  // surface pixels per logical pixel across: ratio / block
    double ratio = 1.0;           // device pixels per logical pixel across

    // For a window of that device pixel ratio; 0 or less counts as 1.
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

    // Whether surface pixels are logical pixels (a whole ratio).
    bool Whole() const { return perWindowPixel == 1.0; }
    // Whether a backend that fills buffers of the window's device size (Wayland) can show the
    // surface: only at a whole ratio do whole blocks fill them.
    bool FitsDeviceBuffers() const { return Whole(); }
    // Whether a backend that shows the surface in a child window the window system places (X11,
    // GDI) can: at a fractional ratio above 2 the child's device position may split a block.
    bool FitsChildWindow() const { return Whole() || block == 1; }

    // The native window's device size for a logical size: Qt rounds to the nearest device pixel
    // (1097x617 at 175 % is 1920x1080).
    QSize DeviceSize(QSize window) const {
        return QSize(qRound(window.width() * ratio), qRound(window.height() * ratio));
    }
    // The surface size for a logical window size: every whole block of its device pixels.
    QSize SurfaceSize(QSize window) const {
        const QSize device = DeviceSize(window);
        return QSize(device.width() / block, device.height() / block);
    }
    // The surface pixel under an unrounded logical position (UnroundedPosition), so that every
    // device pixel, the last column too, lands in its own block.
    QPoint SurfacePixel(QPointF window) const {
        return QPoint(Floor(window.x() * perWindowPixel), Floor(window.y() * perWindowPixel));
    }
    // Logical to surface pixels and back, rounding outward.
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

// A mouse event's logical position in its widget before Qt rounds it: at 175 % the screen's last
// device column is 1096.57 in a window 1097 wide, which position() gives as 1097. scenePosition()
// is unrounded but relative to the native window the event came to (maybe the child window of a
// DirectPath, a whole number of logical pixels from the widget's corner); position() minus it,
// rounded, is that offset.
inline QPointF UnroundedPosition(const QMouseEvent& event) {
    const QPointF scene = event.scenePosition();
    const QPointF apart = event.position() - scene;
    return scene + QPointF(std::ceil(apart.x() - 0.5), std::ceil(apart.y() - 0.5));
}
