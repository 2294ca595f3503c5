#include "platform/overlay/wayland/wayland_layer.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/display/wayland/shm_buffers.h"
#include "platform/overlay/wayland/layer_shell.h"
#include "platform/surface/pixel_blocks.h"

namespace {
constexpr int kBuffers = 2;
constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
}  // namespace

class WaylandLayer::Impl {
  public:
    // One output, its layer surface and the buffers that take turns on it.
    struct Screen {
        Impl* impl = nullptr;
        uint32_t global = 0;
        wl_output* output = nullptr;
        int scale = 1;           // as the output last said
        bool described = false;  // its first done came
        wl_surface* surface = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        QSize logical;  // as the compositor configured the layer surface
        // The logical size and scale the owner last heard of: a new scale at the same device
        // size still needs a commit with the new buffer scale.
        QSize toldLogical;
        int toldScale = 0;
        int committedScale = 0;
        ShmBuffers buffers{[this] { impl->OnRelease(*this); }};
        std::array<QRegion, kBuffers> stale;  // what each buffer missed since it was drawn
        int drawn = -1;                       // the buffer that holds what the next commit shows
        QRegion fresh;                        // device pixels changed since the last commit
        wl_callback* frame = nullptr;
        QImage held;  // the last image, kept only while the compositor holds every buffer
    };

    explicit Impl(WaylandLayer* q) : q_(q) {}
    ~Impl();

    void Connect();
    bool Present(uint32_t id, const QImage& image, const QRegion& damage);

    WaylandLayer* q_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* shell_ = nullptr;
    QString unavailable_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Screen>> screens_;
    std::vector<Output> outputs_;

    // The output of that id as the owner sees it, and our side of it; null when gone.
    Output* InfoOf(uint32_t id);
    Screen* ScreenOf(uint32_t id);
    // An output global came: bound, followed, its surface made once it has described itself.
    void AddOutput(uint32_t global, uint32_t version);
    // An output global went: its surface is closed and the output forgotten.
    void RemoveOutput(uint32_t global);
    // Whether the compositor has all a layer surface needs.
    bool CanMakeSurfaces() const {
        return compositor_ != nullptr && shm_ != nullptr && shell_ != nullptr;
    }
    // Asks for the output's layer surface: overlay layer, every edge, no input, no keyboard.
    void MakeLayerSurface(Screen& screen);
    // Destroys the layer surface and its buffers.
    void DropLayerSurface(Screen& screen);
    // Tells the owner the surface's size in device pixels when its size or scale changed.
    void UpdateSize(Screen& screen);
    // Copies what the buffer to be shown next lacks from the image (or keeps the image until
    // a buffer is free).
    void Draw(Screen& screen, const QImage& image);
    // Attaches the drawn buffer with the damage since the last commit, once the last frame
    // was shown.
    void Commit(Screen& screen);
    // A buffer came back: an image that waited for one is drawn and committed.
    void OnRelease(Screen& screen);
    // The socket has events: reads them without blocking and handles them.
    void OnReadable();
    // The connection ended: the layer is unavailable from now on.
    void Lost();

    static const wl_registry_listener kRegistry;
    static const wl_output_listener kOutput;
    static const zwlr_layer_surface_v1_listener kLayer;
    static const wl_callback_listener kFrame;
};

WaylandLayer::Impl::~Impl() {
    notifier_.reset();
    if (display_ == nullptr) {
        return;
    }
    for (auto& screen : screens_) {
        DropLayerSurface(*screen);
        wl_output_destroy(screen->output);
    }
    screens_.clear();
    if (shell_ != nullptr) {
        zwlr_layer_shell_v1_destroy(shell_);
    }
    if (shm_ != nullptr) {
        wl_shm_destroy(shm_);
    }
    if (compositor_ != nullptr) {
        wl_compositor_destroy(compositor_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

WaylandLayer::Output* WaylandLayer::Impl::InfoOf(uint32_t id) {
    for (Output& output : outputs_) {
        if (output.id == id) {
            return &output;
        }
    }
    return nullptr;
}

WaylandLayer::Impl::Screen* WaylandLayer::Impl::ScreenOf(uint32_t id) {
    for (auto& screen : screens_) {
        if (screen->global == id) {
            return screen.get();
        }
    }
    return nullptr;
}

// The registry: the globals we use, and outputs as they come and go.
const wl_registry_listener WaylandLayer::Impl::kRegistry = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* impl = static_cast<Impl*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
            // Version 4 names damage in buffer pixels.
            impl->compositor_ = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            // ARGB8888 is one of the two formats every compositor supports.
            impl->shm_ =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            impl->shell_ = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
                registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            impl->AddOutput(name, version);
        }
    },
    [](void* data, wl_registry*, uint32_t name) { static_cast<Impl*>(data)->RemoveOutput(name); },
};

// An output's description comes in parts; done ends each round of them.
const wl_output_listener WaylandLayer::Impl::kOutput = {
    [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
       const char*, int32_t) {
        auto* screen = static_cast<Screen*>(data);
        if (Output* info = screen->impl->InfoOf(screen->global)) {
            info->position = QPoint(x, y);
        }
    },
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* screen = static_cast<Screen*>(data);
        Output* info = screen->impl->InfoOf(screen->global);
        if (info != nullptr && (flags & WL_OUTPUT_MODE_CURRENT) != 0) {
            info->pixels = QSize(width, height);
        }
    },
    [](void* data, wl_output*) {
        auto* screen = static_cast<Screen*>(data);
        Impl* impl = screen->impl;
        screen->described = true;
        const Output* info = impl->InfoOf(screen->global);
        // A surface the compositor closed stays closed.
        if (screen->surface == nullptr && impl->CanMakeSurfaces() && info != nullptr &&
            !info->closed) {
            impl->MakeLayerSurface(*screen);
        } else {
            impl->UpdateSize(*screen);
        }
    },
    [](void* data, wl_output*, int32_t factor) {
        auto* screen = static_cast<Screen*>(data);
        screen->scale = std::max(1, factor);
        if (Output* info = screen->impl->InfoOf(screen->global)) {
            info->scale = screen->scale;
        }
    },
    [](void* data, wl_output*, const char* name) {
        auto* screen = static_cast<Screen*>(data);
        if (Output* info = screen->impl->InfoOf(screen->global)) {
            info->name = QString::fromUtf8(name);
        }
    },
    [](void*, wl_output*, const char*) {},
};

const zwlr_layer_surface_v1_listener WaylandLayer::Impl::kLayer = {
    [](void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
        auto* screen = static_cast<Screen*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        QSize size(static_cast<int>(width), static_cast<int>(height));
        if (size.isEmpty()) {
            // Anchored to every edge the compositor must choose; one that does not gets the
            // output's own size.
            const Output* info = screen->impl->InfoOf(screen->global);
            size = info != nullptr ? info->pixels / screen->scale : QSize();
        }
        screen->logical = size;
        screen->impl->UpdateSize(*screen);
    },
    [](void* data, zwlr_layer_surface_v1*) {
        auto* screen = static_cast<Screen*>(data);
        Impl* impl = screen->impl;
        impl->DropLayerSurface(*screen);
        if (Output* info = impl->InfoOf(screen->global)) {
            info->closed = true;
            info->surfaceSize = QSize();
        }
        emit impl->q_->closed(screen->global);
    },
};

const wl_callback_listener WaylandLayer::Impl::kFrame = {
    [](void* data, wl_callback* callback, uint32_t) {
        auto* screen = static_cast<Screen*>(data);
        wl_callback_destroy(callback);
        screen->frame = nullptr;
        screen->impl->Commit(*screen);
    },
};

void WaylandLayer::Impl::AddOutput(uint32_t global, uint32_t version) {
    auto screen = std::make_unique<Screen>();
    screen->impl = this;
    screen->global = global;
    // Version 2 brings the scale and done, version 4 the connector's name.
    screen->output = static_cast<wl_output*>(
        wl_registry_bind(registry_, global, &wl_output_interface, std::min(version, 4u)));
    wl_output_add_listener(screen->output, &kOutput, screen.get());
    Output info;
    info.id = global;
    outputs_.push_back(info);
    Screen& added = *screen;
    screens_.push_back(std::move(screen));
    if (version < 2) {
        // No done will come: what it says now is all it says.
        added.described = true;
        if (CanMakeSurfaces()) {
            MakeLayerSurface(added);
        }
    }
    emit q_->outputAdded(global);
}

void WaylandLayer::Impl::RemoveOutput(uint32_t global) {
    const auto at = std::find_if(screens_.begin(), screens_.end(),
                                 [&](const auto& screen) { return screen->global == global; });
    if (at == screens_.end()) {
        return;
    }
    Screen& screen = **at;
    if (screen.surface != nullptr) {
        DropLayerSurface(screen);
        // While the output is still among outputs(), for a receiver to tell which it was.
        emit q_->closed(global);
    }
    if (wl_output_get_version(screen.output) >= 3) {
        wl_output_release(screen.output);
    } else {
        wl_output_destroy(screen.output);
    }
    screens_.erase(at);
    std::erase_if(outputs_, [&](const Output& output) { return output.id == global; });
    emit q_->outputRemoved(global);
}

void WaylandLayer::Impl::MakeLayerSurface(Screen& screen) {
    screen.surface = wl_compositor_create_surface(compositor_);
    // An empty input region: the pointer never meets the surface.
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(screen.surface, nothing);
    wl_region_destroy(nothing);
    screen.layer = zwlr_layer_shell_v1_get_layer_surface(
        shell_, screen.surface, screen.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "driftmere-snow");
    zwlr_layer_surface_v1_add_listener(screen.layer, &kLayer, &screen);
    zwlr_layer_surface_v1_set_anchor(screen.layer, kAllEdges);
    zwlr_layer_surface_v1_set_size(screen.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(screen.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        screen.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(screen.surface);
    wl_display_flush(display_);
}

void WaylandLayer::Impl::DropLayerSurface(Screen& screen) {
    screen.buffers.Clear();
    screen.drawn = -1;
    screen.held = QImage();
    screen.logical = QSize();
    screen.toldLogical = QSize();
    screen.toldScale = 0;
    screen.committedScale = 0;
    if (screen.frame != nullptr) {
        wl_callback_destroy(screen.frame);
        screen.frame = nullptr;
    }
    if (screen.layer != nullptr) {
        zwlr_layer_surface_v1_destroy(screen.layer);
        screen.layer = nullptr;
    }
    if (screen.surface != nullptr) {
        wl_surface_destroy(screen.surface);
        screen.surface = nullptr;
    }
}

void WaylandLayer::Impl::UpdateSize(Screen& screen) {
    Output* info = InfoOf(screen.global);
    if (info == nullptr || screen.layer == nullptr || screen.logical.isEmpty() ||
        !screen.described) {
        return;
    }
    if (screen.logical == screen.toldLogical && screen.scale == screen.toldScale) {
        return;
    }
    screen.toldLogical = screen.logical;
    screen.toldScale = screen.scale;
    const QSize device = screen.logical * screen.scale;
    info->surfaceSize = device;
    // What the buffers hold was drawn for the old surface: the next present brings all of it.
    screen.buffers.Clear();
    screen.drawn = -1;
    screen.held = QImage();
    emit q_->configured(screen.global, device);
}

bool WaylandLayer::Impl::Present(uint32_t id, const QImage& image, const QRegion& damage) {
    Screen* screen = ScreenOf(id);
    const Output* info = InfoOf(id);
    if (screen == nullptr || info == nullptr || screen->layer == nullptr ||
        info->surfaceSize.isEmpty() || image.size() != info->surfaceSize) {
        return false;
    }
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect whole(QPoint(0, 0), info->surfaceSize);
    if (screen->buffers.Size() != info->surfaceSize) {
        // Wayland's ARGB8888 is premultiplied, as QImage's is, in the same byte order. Fresh
        // memory is zeros: transparent.
        if (!screen->buffers.Make(shm_, info->surfaceSize, WL_SHM_FORMAT_ARGB8888,
                                  QImage::Format_ARGB32_Premultiplied, kBuffers)) {
            return false;
        }
        screen->stale.fill(QRegion(whole));
        screen->drawn = -1;
        screen->fresh = whole;
    }
    const QRegion changed = damage & whole;
    for (QRegion& stale : screen->stale) {
        stale += changed;
    }
    screen->fresh += changed;
    Draw(*screen, argb);
    Commit(*screen);
    return true;
}

void WaylandLayer::Impl::Draw(Screen& screen, const QImage& image) {
    if (screen.drawn < 0) {
        screen.drawn = screen.buffers.NextFree();
    }
    if (screen.drawn < 0) {
        // The compositor holds every buffer: the image waits for a release.
        screen.held = image;
        return;
    }
    screen.held = QImage();
    QRegion& stale = screen.stale[size_t(screen.drawn)];
    for (const QRect& rect : stale) {
        EnlargeInto(image, rect, 1, screen.buffers.Image(screen.drawn));
    }
    stale = QRegion();
}

void WaylandLayer::Impl::Commit(Screen& screen) {
    if (screen.frame != nullptr || screen.drawn < 0 || screen.fresh.isEmpty() ||
        screen.surface == nullptr) {
        return;
    }
    if (screen.committedScale != screen.scale) {
        wl_surface_set_buffer_scale(screen.surface, screen.scale);
        screen.committedScale = screen.scale;
    }
    wl_surface_attach(screen.surface, screen.buffers.Buffer(screen.drawn), 0, 0);
    for (const QRect& r : screen.fresh) {
        wl_surface_damage_buffer(screen.surface, r.x(), r.y(), r.width(), r.height());
    }
    screen.frame = wl_surface_frame(screen.surface);
    wl_callback_add_listener(screen.frame, &kFrame, &screen);
    wl_surface_commit(screen.surface);
    screen.buffers.Attached(screen.drawn);
    screen.drawn = -1;
    screen.fresh = QRegion();
    wl_display_flush(display_);
}

void WaylandLayer::Impl::OnRelease(Screen& screen) {
    if (!screen.held.isNull()) {
        const QImage image = screen.held;
        Draw(screen, image);
        Commit(screen);
    }
}

void WaylandLayer::Impl::Connect() {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
        unavailable_ = QStringLiteral("no Wayland compositor to connect to");
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    // The first round trip brings the globals, the second what the bound ones say first.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        unavailable_ = QStringLiteral("the Wayland compositor did not answer");
        return;
    }
    if (shell_ == nullptr) {
        unavailable_ = QStringLiteral(
            "this Wayland compositor has no layer shell (zwlr_layer_shell_v1) to put a layer "
            "above its windows");
        return;
    }
    if (compositor_ == nullptr || shm_ == nullptr) {
        unavailable_ =
            QStringLiteral("this Wayland compositor lacks wl_compositor version 4 or wl_shm");
        return;
    }
    for (auto& screen : screens_) {
        if (screen->described && screen->surface == nullptr) {
            MakeLayerSurface(*screen);
        }
    }
    // The layer surfaces' first configures.
    if (wl_display_roundtrip(display_) < 0) {
        unavailable_ = QStringLiteral("the Wayland compositor did not answer");
        return;
    }
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, q_, [this] { OnReadable(); });
}

void WaylandLayer::Impl::OnReadable() {
    // Reads what the socket holds without blocking, then handles every event queued.
    if (wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
        Lost();
        return;
    }
    if (wl_display_dispatch_pending(display_) < 0) {
        Lost();
        return;
    }
    wl_display_flush(display_);
}

void WaylandLayer::Impl::Lost() {
    notifier_.reset();
    if (unavailable_.isEmpty()) {
        unavailable_ = QStringLiteral("the connection to the Wayland compositor ended");
    }
    emit q_->connectionLost();
}

WaylandLayer::WaylandLayer(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>(this)) {
    impl_->Connect();
}

WaylandLayer::~WaylandLayer() = default;

bool WaylandLayer::available() const {
    return impl_->unavailable_.isEmpty();
}

QString WaylandLayer::unavailableReason() const {
    return impl_->unavailable_;
}

const std::vector<WaylandLayer::Output>& WaylandLayer::outputs() const {
    return impl_->outputs_;
}

const WaylandLayer::Output* WaylandLayer::output(quint32 id) const {
    return impl_->InfoOf(id);
}

bool WaylandLayer::present(quint32 id, const QImage& image, const QRegion& damage) {
    return available() && impl_->Present(id, image, damage);
}
