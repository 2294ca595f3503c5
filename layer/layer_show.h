#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "layer/layer_tray.h"
#include "ui/desktop_show.h"

class CompositorWatch;
class DesktopWindows;
class LayerScreens;
class LayerSurfaces;
class LayerWindow;
class RandomSource;

// The show laid over the user's own desktop: a see-through, click-through layer window on every
// screen (DesktopShow without the menu bar), whose snow settles on the bottom edge and on the
// visible tops of the desktop's windows, followed as they move; a screen with a full-screen
// program stands still. Where no compositing manager shows the layer see-through, it is hidden
// until one does. Controlled from the tray, where the desktop has one.
class LayerShow : public QObject {
    Q_OBJECT
  public:
    // filesFolder: where config.ini is. screens: where the layer windows go; null for the
    // desktop's own screens (LayerScreens).
    LayerShow(RandomSource& random, QString filesFolder, DesktopShow::Screens* screens = nullptr);
    ~LayerShow() override;

    // Why the layer cannot run on this desktop, in words for the user; empty where it can.
    // Asked before Start.
    QString CannotRun() const;
    // Lays the layer over every screen, with the tray where there is one.
    void Start(LayerTray::StartList startList = {});
    // Why the layer, once started, cannot be shown: a window the system would not make
    // see-through would hide the desktop behind black. Empty when every window is see-through.
    QString CannotShow() const;
    // Ends the layer: the loop stops and every window closes.
    void Quit();

    // The ground picture along the bottom edge: off unless switched on, remembered in
    // config.ini under a key of its own.
    bool GroundShown() const { return groundShown_; }
    void SetGroundShown(bool shown);
    // "切换画面", "清除屏幕".
    void SwitchGround() { show_.SwitchGround(); }
    void Clear();

    DesktopShow& Show() { return show_; }
    LayerTray* Tray() const { return tray_.get(); }
    QList<LayerWindow*> Windows() const;

  signals:
    // The layer closed (Quit, or the window system closed one of its windows).
    void Ended();

  private:
    // Every window's tops and pause from what the desktop shows now.
    void FollowDesktop();
    void Prepare(LayerWindow& window);

    QString filesFolder_;
    std::unique_ptr<LayerSurfaces> surfaces_;
    std::unique_ptr<LayerScreens> ownScreens_;
    DesktopShow show_;
    std::unique_ptr<DesktopWindows> desktopWindows_;
    std::unique_ptr<CompositorWatch> compositor_;
    std::unique_ptr<LayerTray> tray_;
    bool groundShown_ = false;
};
