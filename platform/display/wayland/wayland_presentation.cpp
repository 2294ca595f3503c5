#include "platform/display/wayland/wayland_presentation.h"

#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstring>

#include "platform/display/scene_scale.h"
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

    struct Buffer {
        wl_buffer* buffer = nullptr;
        QImage image;       // over the buffer's memory, in device pixels
        bool busy = false;  // the compositor may still read it
        // What this buffer missed since it was last attached: rectangles to copy whole, and
        // changed pixels (a pixel damaged on several frames is copied once).
        QRegion stale;
        ChangedTiles owed;
        bool coverStale = false;
    };
    std::array<Buffer, kBuffers> buffers;
    int next = 0;  // the buffer to use when both are free
    uchar* memory = nullptr;
    size_t bytes = 0;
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
        if (memory != nullptr) {
            munmap(memory, bytes);
        }
        // Without the application the connection is closed, and every object with it.
        if (QGuiApplication::instance() == nullptr) {
            return;
        }
        for (Buffer& b : buffers) {
            if (b.buffer != nullptr) {
                wl_buffer_destroy(b.buffer);
            }
        }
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
void OnRelease(void* data, wl_buffer* buffer) {
    auto* w = static_cast<Wayland*>(data);
    for (Wayland::Buffer& b : w->buffers) {
        if (b.buffer == buffer) {
            b.busy = false;
        }
    }
    w->owner->OnCompositor();
}
const wl_buffer_listener kBufferListener = {OnRelease};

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
    const QSize device = part.size() * w.scale;
    for (Wayland::Buffer& b : w.buffers) {
        if (b.buffer != nullptr) {
            wl_buffer_destroy(b.buffer);
        }
        b = Wayland::Buffer();
    }
    if (w.memory != nullptr) {
        munmap(w.memory, w.bytes);
        w.memory = nullptr;
    }
    w.size = w.picture->size();
    if (device.isEmpty()) {
        return false;
    }
    const size_t stride = size_t(device.width()) * 4;
    const size_t one = stride * size_t(device.height());
    w.bytes = one * kBuffers;
    const int fd = memfd_create("driftmere-surface", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(w.bytes)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    void* memory = mmap(nullptr, w.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    w.memory = static_cast<uchar*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, static_cast<int32_t>(w.bytes));
    for (int i = 0; i < kBuffers; ++i) {
        Wayland::Buffer& b = w.buffers[size_t(i)];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * size_t(i)),
                                             device.width(), device.height(),
                                             static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &kBufferListener, &w);
        // Fresh memory reads as zeros: black without alpha, which XRGB8888 ignores.
        b.image = QImage(w.memory + one * size_t(i), device.width(), device.height(),
                         static_cast<qsizetype>(stride), QImage::Format_RGB32);
        b.stale = QRegion(part) - w.coverPlace;
        b.owed.Resize(w.size.width(), w.size.height());
        b.owed.Take();  // the stale rectangles cover it all
        b.coverStale = !w.cover.isNull();
    }
    w.fresh = QRegion(part) - w.coverPlace;
    wl_shm_pool_destroy(pool);
    close(fd);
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
    Wayland::Buffer* target = nullptr;
    for (int i = 0; i < kBuffers && target == nullptr; ++i) {
        Wayland::Buffer& b = w.buffers[size_t((w.next + i) % kBuffers)];
        if (!b.busy && b.buffer != nullptr) {
            target = &b;
            w.next = (w.next + i + 1) % kBuffers;
        }
    }
    if (target == nullptr) {
        // Both are still the compositor's; the next frame callback tries again.
        return;
    }
    for (const QRect& rect : target->stale) {
        EnlargeInto(*w.picture, rect, w.scale, target->image);
    }
    target->owed.Take(&w.copying);
    // Damage under the cover is skipped: the buffer keeps the cover there.
    EnlargeChanges(*w.picture, w.copying, w.scale, target->image, w.coverPlace);
    // Only the damage since the last commit is new to the compositor; the rest of what this
    // buffer missed the other one presented already.
    QRegion damage = w.fresh;
    if (target->coverStale && !w.cover.isNull()) {
        // Already in device pixels: copied as it is.
        EnlargeInto(w.cover, w.cover.rect(), 1, target->image, -w.coverPlace.topLeft() * w.scale);
        damage += w.coverPlace;
    }
    wl_surface_attach(w.surface, target->buffer, 0, 0);
    for (const QRect& rect : damage) {
        const QRect r(rect.topLeft() * w.scale, rect.size() * w.scale);
        wl_surface_damage_buffer(w.surface, r.x(), r.y(), r.width(), r.height());
    }
    target->stale = QRegion();
    target->coverStale = false;
    w.fresh = QRegion();
    target->busy = true;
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
