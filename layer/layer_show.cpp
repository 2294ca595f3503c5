#include "layer/layer_show.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "layer/layer_screens.h"
#include "layer/layer_surfaces.h"
#include "layer/layer_window.h"
#include "platform/desktop/message_box.h"
#include "platform/overlay/compositor_watch.h"
#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/overlay_window.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"

LayerShow::LayerShow(RandomSource& random, QString filesFolder, DesktopShow::Screens* screens)
    : filesFolder_(std::move(filesFolder)),
      surfaces_(screens == nullptr ? LayerSurfaces::ForThisDesktop() : nullptr),
      ownScreens_(screens == nullptr ? std::make_unique<LayerScreens>() : nullptr),
      show_(screens != nullptr ? *screens : *ownScreens_, random, false) {
    if (ownScreens_ != nullptr) {
        ownScreens_->SetSurfaces(surfaces_.get());
        connect(ownScreens_.get(), &QtScreens::Changed, &show_, &DesktopShow::FollowSoon);
    }
    if (surfaces_ != nullptr) {
        connect(surfaces_.get(), &LayerSurfaces::TopsChanged, this, [this] { FollowDesktop(); });
    }
    connect(&show_, &DesktopShow::Closed, this, &LayerShow::Ended);
    connect(&show_, &DesktopShow::WindowAdded, this, [this](SceneWindow& window) {
        if (auto* layer = qobject_cast<LayerWindow*>(&window)) {
            Prepare(*layer);
        }
    });
}

LayerShow::~LayerShow() = default;

QString LayerShow::CannotRun() const {
    if (surfaces_ != nullptr) {
        return surfaces_->CannotRun();
    }
    const CompositorWatch watch(CompositorWatch::Follow::Checks);
    if (OverlayNeedsCompositor() && watch.active() && !watch.running()) {
        return QStringLiteral(
            "桌面上没有运行窗口合成管理器，雪无法透明地落在桌面上。请先启动一个合成管理器"
            "（例如 picom）再试。");
    }
    return {};
}

void LayerShow::Start(LayerTray::StartList startList) {
    CINIFile ini;
    ini.setINIFileName(filesFolder_ + QStringLiteral("/config.ini"));
    groundShown_ =
        ini.GetIniKey(config::kSection, config::kDesktopGround).trimmed() == QLatin1String("1");
    if (ownScreens_ != nullptr) {
        ownScreens_->SetGroundShown(groundShown_);
    }
    // Where the layer's windows show themselves, the desktop's windows and its compositing
    // manager are followed here. On a Wayland desktop the surfaces follow what the compositor
    // tells, and an X server beside it (XWayland) says nothing of the layer.
    if (surfaces_ == nullptr) {
        compositor_ = std::make_unique<CompositorWatch>();
        desktopWindows_ = std::make_unique<DesktopWindows>();
        connect(compositor_.get(), &CompositorWatch::runningChanged, this,
                [this] { FollowDesktop(); });
        connect(desktopWindows_.get(), &DesktopWindows::topsChanged, this,
                [this] { FollowDesktop(); });
    }
    show_.Start();
    tray_ = std::make_unique<LayerTray>(*this, std::move(startList));
}

QString LayerShow::CannotShow() const {
    const QList<LayerWindow*> windows = Windows();
    if (std::any_of(windows.begin(), windows.end(),
                    [](const LayerWindow* window) { return !window->SeeThrough(); })) {
        return QStringLiteral("这个桌面不能把透明的窗口放在其他窗口之上，桌面飘雪无法显示。");
    }
    return {};
}

void LayerShow::Prepare(LayerWindow& window) {
    window.SetGroundShown(groundShown_);
    // The layer's own windows are never one of the desktop's (where they are shown at all).
    if (desktopWindows_ != nullptr) {
        std::vector<quintptr> own;
        for (LayerWindow* layer : Windows()) {
            own.push_back(static_cast<quintptr>(layer->winId()));
        }
        desktopWindows_->setOwnWindows(own);
    }
    FollowDesktop();
}

void LayerShow::FollowDesktop() {
    // Windows' black-keyed layers show through whether DWM composes or not (it does not under
    // Wine, nor on Windows 7 with composition off): only X11's windows with alpha need one.
    const bool shownThrough = !OverlayNeedsCompositor() || compositor_ == nullptr ||
                              !compositor_->active() || compositor_->running();
    const QList<QScreen*> screens = QGuiApplication::screens();
    static const std::vector<ScreenTops> none;
    const std::vector<ScreenTops>& tops =
        desktopWindows_ != nullptr && desktopWindows_->active() ? desktopWindows_->tops() : none;
    for (LayerWindow* window : Windows()) {
        if (surfaces_ != nullptr) {
            window->FollowTops(surfaces_->TopsKnown() ? surfaces_->TopsFor(window->screen())
                                                      : ScreenTops{});
        } else {
            const auto index = static_cast<size_t>(screens.indexOf(window->screen()));
            window->FollowTops(index < tops.size() ? tops[index] : ScreenTops{});
        }
        window->SetShownThrough(shownThrough);
    }
}

void LayerShow::Quit() {
    show_.Close();
}

void LayerShow::SetGroundShown(bool shown) {
    if (shown == groundShown_) {
        return;
    }
    groundShown_ = shown;
    if (ownScreens_ != nullptr) {
        ownScreens_->SetGroundShown(shown);
    }
    for (LayerWindow* window : Windows()) {
        window->SetGroundShown(shown);
    }
    // Remembered for the next start; the show never reads this key. A write that began and could
    // not complete (a full disk) is reported; a folder that cannot be written keeps it for this
    // run only, as the ground picture's switch does.
    CINIFile ini;
    ini.setINIFileName(filesFolder_ + QStringLiteral("/config.ini"));
    QString error;
    WriteFailureKind kind = WriteFailureKind::Unwritable;
    if (!ini.WriteIniKey(config::kSection, config::kDesktopGround,
                         shown ? QStringLiteral("1") : QStringLiteral("0"), &error, &kind) &&
        kind == WriteFailureKind::Incomplete) {
        ShowFailure(nullptr, error);
    }
}

void LayerShow::Clear() {
    show_.Clear();
    // Only the snow goes: the ground picture, where it is shown, stays.
    for (LayerWindow* window : Windows()) {
        window->PaintGround();
    }
}

QList<LayerWindow*> LayerShow::Windows() const {
    QList<LayerWindow*> windows;
    for (SceneWindow* window : show_.SceneWindows()) {
        if (auto* layer = qobject_cast<LayerWindow*>(window)) {
            windows.append(layer);
        }
    }
    return windows;
}
