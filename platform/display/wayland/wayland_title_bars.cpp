/*
 * Decides once, at construction, whether Qt should leave title bars to the compositor, and undoes
 * its change to the environment at destruction.
 */
#include <QGuiApplication>
#include <cstring>

#include "platform/display/title_bars.h"
#include "platform/display/wayland/wayland_globals.h"

namespace {
constexpr char kVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

// Whether the compositor offers to draw title bars.
bool CompositorOffersTitleBars() {
    wl_display* display = QtWaylandDisplay();
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    const bool answered = WaylandGlobals::Read(
        display, [&offered](WaylandGlobals&, uint32_t, const char* interface, uint32_t) {
            offered = offered || std::strcmp(interface, "zxdg_decoration_manager_v1") == 0;
        });
    // A failed round trip counts as no offer, even if the name was seen.
    return answered && offered;
}
}  // namespace

CompositorTitleBars::CompositorTitleBars() {
    // The cheap tests come first, so the round trips run only when their answer matters.
    if (QGuiApplication::platformName() != QLatin1String("wayland") ||
        qEnvironmentVariableIsSet(kVariable) || !CompositorOffersTitleBars()) {
        return;
    }
    told_ = qputenv(kVariable, "1");
}

CompositorTitleBars::~CompositorTitleBars() {
    if (told_) {
        qunsetenv(kVariable);
    }
}
