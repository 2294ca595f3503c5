// Windows has no layer over the desktop yet: its services report that they do nothing, so that a
// caller falls back to the ordinary show.
#include "platform/overlay/compositor_watch.h"
#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/overlay_window.h"

class DesktopWindows::Impl {
  public:
    std::vector<ScreenTops> tops_;
};

DesktopWindows::DesktopWindows(QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {}
DesktopWindows::~DesktopWindows() = default;
bool DesktopWindows::active() const {
    return false;
}
void DesktopWindows::setOwnWindows(const std::vector<quintptr>&) {}
const std::vector<ScreenTops>& DesktopWindows::tops() const {
    return impl_->tops_;
}

class CompositorWatch::Impl {};

CompositorWatch::CompositorWatch(Follow, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {}
CompositorWatch::~CompositorWatch() = default;
bool CompositorWatch::active() const {
    return false;
}
bool CompositorWatch::running() const {
    return false;
}

int MakeOverlayWindow(QWidget&) {
    return 0;
}
