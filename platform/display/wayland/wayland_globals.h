#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_proxy;
struct wl_registry;

// Qt's connection to the Wayland compositor; null when Qt runs on no Wayland.
wl_display* QtWaylandDisplay();

// The compositor's globals, read on an event queue of our own so that Qt's events are left
// alone.
class WaylandGlobals {
  public:
    // Sees each global the compositor has, by its interface's name and version; may bind it.
    using OnGlobal = std::function<void(WaylandGlobals& globals, uint32_t name,
                                        const char* interface, uint32_t version)>;
    // Reads them, calling onGlobal for each. The objects bound get their first events (wl_shm's
    // formats, say) in one more round trip, on our queue, so listeners added right after the
    // bind hear them; afterwards they go over to the default queue, which Qt dispatches on this
    // thread. Returns false when the compositor did not answer.
    static bool Read(wl_display* display, const OnGlobal& onGlobal);

    // Binds the global of that name: an object of the interface at that version.
    void* Bind(uint32_t name, const wl_interface* interface, uint32_t version);

    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;

  private:
    WaylandGlobals(wl_registry* registry, const OnGlobal& onGlobal)
        : registry_(registry), onGlobal_(onGlobal) {}
    static void OnRegistryGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version);

    wl_registry* registry_;
    const OnGlobal& onGlobal_;
    std::vector<wl_proxy*> bound_;
};
