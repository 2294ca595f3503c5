#include "platform/display/window_buffer_path.h"

#include <QWidget>

#include "platform/surface/surface.h"

WindowBufferPath::WindowBufferPath(Surface& surface, const QWidget* cover, Host& host)
    : surface_(surface), cover_(cover), host_(host) {}

QRegion WindowBufferPath::Present() {
    QRegion changed = surface_.Changes().Take();
    if (cover_ != nullptr) {
        changed -= QRegion(cover_->geometry());
    }
    return changed;
}

QRegion WindowBufferPath::BeforeQtPaint(const QRegion& region, bool) {
    // Whatever Qt paints is shown from the surface.
    host_.FrameShown();
    return region;
}
