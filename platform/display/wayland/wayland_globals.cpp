/*
 * Reads the compositor's registry through a private event queue and hands each global to the
 * caller's callback, which may call Bind during that call. Read makes the registry on that queue,
 * so the objects bound from it start there too, and bound_ remembers them until they are moved off
 * it.
 */
#include "platform/display/wayland/wayland_globals.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>

wl_display* QtWaylandDisplay() {
    QPlatformNativeInterface* native =
        qGuiApp != nullptr ? qGuiApp->platformNativeInterface() : nullptr;
    return native != nullptr
               ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
               : nullptr;
}

void WaylandGlobals::OnRegistryGlobal(void* data, wl_registry*, uint32_t name,
                                      const char* interface, uint32_t version) {
    auto* globals = static_cast<WaylandGlobals*>(data);
    globals->onGlobal_(*globals, name, interface, version);
}

namespace {
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
}  // namespace

bool WaylandGlobals::Read(wl_display* display, const OnGlobal& onGlobal) {
    static const wl_registry_listener listener = {OnRegistryGlobal, OnGlobalRemove};
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    // A new proxy inherits its parent's queue. Going through the wrapper puts the registry on ours
    // from birth, while the display itself stays on Qt's.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    WaylandGlobals globals(wl_display_get_registry(wrapper), onGlobal);
    wl_registry_add_listener(globals.registry_, &listener, &globals);
    bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    if (answered && !globals.bound_.empty()) {
        answered = wl_display_roundtrip_queue(display, queue) >= 0;
    }
    wl_registry_destroy(globals.registry_);
    wl_proxy_wrapper_destroy(wrapper);
    // Done after a failed round trip too: no bound object may still be assigned to the queue when
    // it is destroyed.
    for (wl_proxy* proxy : globals.bound_) {
        wl_proxy_set_queue(proxy, nullptr);
    }
    wl_event_queue_destroy(queue);
    return answered;
}

void* WaylandGlobals::Bind(uint32_t name, const wl_interface* interface, uint32_t version) {
    void* bound = wl_registry_bind(registry_, name, interface, version);
    if (bound != nullptr) {
        bound_.push_back(static_cast<wl_proxy*>(bound));
    }
    return bound;
}
