#include "platform/display/wayland/wayland_title_bars.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <cstring>

namespace {
constexpr char kVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Whether the compositor offers to draw title bars. The globals are read on a queue of our own,
// so that Qt's events are left alone.
bool CompositorOffersTitleBars() {
    QPlatformNativeInterface* native =
        qGuiApp != nullptr ? qGuiApp->platformNativeInterface() : nullptr;
    auto* display =
        native != nullptr
            ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
            : nullptr;
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &offered);
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return answered && offered;
}
}  // namespace

CompositorTitleBars::CompositorTitleBars() {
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
