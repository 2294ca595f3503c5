#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>

#include "layer/layer_surfaces.h"
#include "platform/overlay/wayland/layer_present_path.h"
#include "platform/overlay/wayland/sway_windows.h"
#include "platform/overlay/wayland/wayland_layer.h"
#include "ui/scene_window/scene_window.h"

// On a Wayland compositor: the layer shell's surfaces, and sway's word on its windows. On X11
// the layer's own windows lie over the others, and none of this is made.
class LayerSurfaces::Impl {
  public:
    // The output the screen shows, by its connector's name, else by its place; 0 for none.
    quint32 OutputOf(const QScreen& screen) const {
        for (const WaylandLayer::Output& output : layer.outputs()) {
            if (!output.name.isEmpty() && output.name == screen.name()) {
                return output.id;
            }
        }
        for (const WaylandLayer::Output& output : layer.outputs()) {
            if (output.name.isEmpty() && output.position == screen.geometry().topLeft()) {
                return output.id;
            }
        }
        return 0;
    }

    WaylandLayer layer;
    SwayWindows sway;
};

std::unique_ptr<LayerSurfaces> LayerSurfaces::ForThisDesktop() {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        return nullptr;
    }
    return std::unique_ptr<LayerSurfaces>(new LayerSurfaces());
}

LayerSurfaces::LayerSurfaces() : impl_(std::make_unique<Impl>()) {
    connect(&impl_->sway, &SwayWindows::topsChanged, this, &LayerSurfaces::TopsChanged);
}

LayerSurfaces::~LayerSurfaces() = default;

QString LayerSurfaces::CannotRun() const {
    if (impl_->layer.available()) {
        return {};
    }
    // The compositor's own words for the log; the user reads why in Chinese.
    std::fprintf(stderr, "driftmere: %s\n", qPrintable(impl_->layer.unavailableReason()));
    return QStringLiteral(
        "这个 Wayland 桌面不让程序把透明的图层放在其他窗口之上（缺少 wlr-layer-shell），"
        "桌面飘雪无法显示。");
}

Presenter::PathMaker LayerSurfaces::PathFor(QScreen* screen) {
    Impl* impl = impl_.get();
    const QPointer<QScreen> on(screen);
    return [impl, on](Surface& surface, QWidget& window, QWidget*, PresentPath::Host& host) {
        auto& scene = static_cast<SceneWindow&>(window);
        return std::make_unique<LayerPresentPath>(
            impl->layer, [impl, on] { return on != nullptr ? impl->OutputOf(*on) : quint32{0}; },
            surface, window, host, [&scene] { return scene.Paused(); });
    };
}

bool LayerSurfaces::TopsKnown() const {
    return impl_->sway.active();
}

ScreenTops LayerSurfaces::TopsFor(const QScreen* screen) const {
    if (screen == nullptr) {
        return {};
    }
    const std::vector<QString>& names = impl_->sway.outputNames();
    const std::vector<ScreenTops>& tops = impl_->sway.tops();
    for (size_t i = 0; i < names.size() && i < tops.size(); ++i) {
        if (names[i] != screen->name()) {
            continue;
        }
        // sway counts in logical pixels of its layout; the screen's device pixels are its scale
        // times as many.
        const int scale = std::max(1, qRound(screen->devicePixelRatio()));
        ScreenTops device = tops[i];
        device.screen = QRect(device.screen.topLeft() * scale, device.screen.size() * scale);
        for (TopSpan& span : device.spans) {
            span = {span.y * scale, span.left * scale, span.right * scale};
        }
        return device;
    }
    return {};
}
