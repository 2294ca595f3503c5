#include "platform/display/wayland/wayland_presentation.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstring>

#include "platform/display/scene_scale.h"
#include "platform/display/wayland/shm_buffers.h"
#include "platform/display/wayland/wayland_globals.h"
#include "platform/surface/pixel_blocks.h"

namespace {
constexpr int kBuffers = 2;
}  // namespace

struct WaylandPresentation::Wayland {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;  // the window's, Qt's
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    bool xrgb = false;
    wl_callback* frame = nullptr;
    int scale = 1;

    // The buffers in device pixels; a release may let a present that waits go out.
    ShmBuffers shm_buffers{[this] { owner->OnCompositor(); }};
    // What each buffer missed since it was last attached: rectangles to copy whole, and changed
    // pixels (a pixel damaged on several frames is copied once).
    struct Buffer {
        QRegion stale;
        ChangedTiles owed;
        bool coverStale = false;
    };
    std::array<Buffer, kBuffers> buffers;
    QSize size;  // of the picture the buffers were made for

    const QImage* picture = nullptr;
    // The damage since the last commit: all that differs from the buffer the compositor holds
    // (ours, or Qt's, which is no older).
    QRegion fresh;
    ChangedTiles::Pixels copying;  // what the buffer being shown owed
    QImage cover;                  // device pixels
    QRect coverPlace;
    bool pending = false;  // changes wait for a frame or a buffer
    WaylandPresentation* owner = nullptr;

    ~Wayland() {
        // Without the application the connection is closed, and every object with it.
        if (QGuiApplication::instance() == nullptr) {
            shm_buffers.Forget();
            return;
        }
        shm_buffers.Clear();
        if (frame != nullptr) {
            wl_callback_destroy(frame);
        }
        if (shm != nullptr) {
            wl_shm_destroy(shm);
        }
        if (compositor != nullptr) {
            wl_compositor_destroy(compositor);
        }
        if (display != nullptr) {
            wl_display_flush(display);
        }
    }
};

namespace {
using Wayland = WaylandPresentation::Wayland;

void OnFormat(void* data, wl_shm*, uint32_t format) {
    if (format == WL_SHM_FORMAT_XRGB8888) {
        static_cast<Wayland*>(data)->xrgb = true;
    }
}

const wl_shm_listener kShmListener = {OnFormat};

// The window's own Wayland surface, Qt's.
wl_surface* SurfaceOf(QWindow* window) {
    QPlatformNativeInterface* native =
        qGuiApp != nullptr ? qGuiApp->platformNativeInterface() : nullptr;
    return native != nullptr && window != nullptr
               ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))
               : nullptr;
}
}  // namespace

std::unique_ptr<WaylandPresentation> WaylandPresentation::Create(QWindow* window) {
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("wayland")) {
        return nullptr;
    }
    const SceneScale scale = SceneScale::For(window->devicePixelRatio());
    if (!scale.FitsDeviceBuffers()) {
        return nullptr;
    }
    auto w = std::make_unique<Wayland>();
    w->display = QtWaylandDisplay();
    w->surface = SurfaceOf(window);
    if (w->display == nullptr || w->surface == nullptr) {
        return nullptr;
    }
    w->scale = scale.block;
    const bool answered = WaylandGlobals::Read(
        w->display,
        [&w](WaylandGlobals& globals, uint32_t name, const char* interface, uint32_t version) {
            if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
                // Version 4 names damage in buffer pixels.
                w->compositor =
                    static_cast<wl_compositor*>(globals.Bind(name, &wl_compositor_interface, 4));
            } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
                w->shm = static_cast<wl_shm*>(globals.Bind(name, &wl_shm_interface, 1));
                // Listened to at once: the formats follow the bind.
                wl_shm_add_listener(w->shm, &kShmListener, w.get());
            }
        });
    if (!answered || w->compositor == nullptr || w->shm == nullptr || !w->xrgb) {
        return nullptr;
    }
    // The wl_surface, its buffer scale and its input stay Qt's.
    return std::unique_ptr<WaylandPresentation>(new WaylandPresentation(std::move(w)));
}

WaylandPresentation::WaylandPresentation(std::unique_ptr<Wayland> wayland)
    : w_(std::move(wayland)) {
    w_->owner = this;
}

WaylandPresentation::~WaylandPresentation() = default;

bool WaylandPresentation::StillShows(QWindow* window) const {
    return SurfaceOf(window) == w_->surface;
}

void WaylandPresentation::SetPicture(const QImage* picture) {
    w_->picture = picture;
    Show(picture != nullptr ? QRegion(picture->rect()) : QRegion());
}

void WaylandPresentation::SetCover(const QImage& cover, const QRect& place) {
    Wayland& w = *w_;
    const bool fits = !cover.isNull() && cover.format() == QImage::Format_RGB32 &&
                      cover.size() == place.size() * w.scale;
    if (!fits && w.cover.isNull()) {
        return;
    }
    // What the old cover hid is damage now.
    const QRegion uncovered = QRegion(w.coverPlace) - (fits ? QRegion(place) : QRegion());
    w.cover = fits ? cover : QImage();
    w.coverPlace = fits ? place : QRect();
    for (Wayland::Buffer& b : w.buffers) {
        b.coverStale = fits;
        b.stale += uncovered;
    }
    w.fresh += uncovered;
    w.pending = true;
    PresentIfDue();
}

namespace {
void OnFrame(void* data, wl_callback* callback, uint32_t) {
    auto* w = static_cast<Wayland*>(data);
    wl_callback_destroy(callback);
    w->frame = nullptr;
    w->owner->OnCompositor();
}
const wl_callback_listener kFrameListener = {OnFrame};
}  // namespace

bool WaylandPresentation::MakeBuffers() {
    Wayland& w = *w_;
    const QRect part = w.picture->rect();
    for (Wayland::Buffer& b : w.buffers) {
        b = Wayland::Buffer();
    }
    w.size = w.picture->size();
    // Fresh memory reads as zeros: black without alpha, which XRGB8888 ignores.
    if (!w.shm_buffers.Make(w.shm, part.size() * w.scale, WL_SHM_FORMAT_XRGB8888,
                            QImage::Format_RGB32, kBuffers)) {
        return false;
    }
    for (Wayland::Buffer& b : w.buffers) {
        b.stale = QRegion(part) - w.coverPlace;
        b.owed.Resize(w.size.width(), w.size.height());
        b.owed.Take();  // the stale rectangles cover it all
        b.coverStale = !w.cover.isNull();
    }
    w.fresh = QRegion(part) - w.coverPlace;
    return true;
}

void WaylandPresentation::Show(const QRegion& changed, const ChangedTiles::Pixels* pixels) {
    Wayland& w = *w_;
    if (w.picture == nullptr || w.picture->isNull()) {
        return;
    }
    if (w.picture->size() != w.size && !MakeBuffers()) {
        return;
    }
    if (!changed.isEmpty()) {
        const QRegion shown = (changed & w.picture->rect()) - w.coverPlace;
        const bool fine = pixels != nullptr && !pixels->all;
        for (Wayland::Buffer& b : w.buffers) {
            if (!fine) {
                b.stale += shown;
            } else {
                b.owed.Mark(*pixels);
            }
        }
        w.fresh += shown;
        w.pending = w.pending || !shown.isEmpty();
    }
    PresentIfDue();
}

void WaylandPresentation::PresentIfDue() {
    Wayland& w = *w_;
    if (!w.pending || w.frame != nullptr) {
        return;
    }
    // The buffer shown longest ago among those the compositor has released.
    const int index = w.shm_buffers.Empty() ? -1 : w.shm_buffers.NextFree();
    if (index < 0) {
        // Both are still the compositor's; the next frame callback tries again.
        return;
    }
    Wayland::Buffer* target = &w.buffers[size_t(index)];
    QImage& image = w.shm_buffers.Image(index);
    for (const QRect& rect : target->stale) {
        EnlargeInto(*w.picture, rect, w.scale, image);
    }
    target->owed.Take(&w.copying);
    // Damage under the cover is skipped: the buffer keeps the cover there.
    EnlargeChanges(*w.picture, w.copying, w.scale, image, w.coverPlace);
    // Only the damage since the last commit is new to the compositor; the rest of what this
    // buffer missed the other one presented already.
    QRegion damage = w.fresh;
    if (target->coverStale && !w.cover.isNull()) {
        // Already in device pixels: copied as it is.
        EnlargeInto(w.cover, w.cover.rect(), 1, image, -w.coverPlace.topLeft() * w.scale);
        damage += w.coverPlace;
    }
    wl_surface_attach(w.surface, w.shm_buffers.Buffer(index), 0, 0);
    for (const QRect& rect : damage) {
        const QRect r(rect.topLeft() * w.scale, rect.size() * w.scale);
        wl_surface_damage_buffer(w.surface, r.x(), r.y(), r.width(), r.height());
    }
    target->stale = QRegion();
    target->coverStale = false;
    w.fresh = QRegion();
    w.shm_buffers.Attached(index);
    w.frame = wl_surface_frame(w.surface);
    wl_callback_add_listener(w.frame, &kFrameListener, &w);
    wl_surface_commit(w.surface);
    wl_display_flush(w.display);
    w.pending = false;
}

void WaylandPresentation::OnCompositor() {
    PresentIfDue();
}

int WaylandPresentation::Scale() const {
    return w_->scale;
}
