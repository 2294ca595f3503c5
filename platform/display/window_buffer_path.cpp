/*
 * Hands the surface's damage back to the caller as a window region instead of putting pixels on
 * screen itself.
 */
#include "platform/display/window_buffer_path.h"

#include <QWidget>

#include "platform/display/cover.h"
#include "platform/display/scene_scale.h"
#include "platform/surface/surface.h"

WindowBufferPath::WindowBufferPath(Surface& surface, const QWidget& window, const QWidget* cover,
                                   Host& host)
    : surface_(surface), window_(window), cover_(cover), host_(host) {}

QRegion WindowBufferPath::Present() {
    // Read anew for each present; the same value serves the cover's removal and the conversion, so
    // both agree.
    const SceneScale scale = SceneScale::Of(window_);
    return scale.ToWindow(WithoutCover(surface_.Changes().Take(), window_, cover_, scale));
}

QRegion WindowBufferPath::BeforeQtPaint(const QRegion& region, bool) {
    // Qt's flush of this paint is the frame.
    host_.FrameShown();
    return region;
}
