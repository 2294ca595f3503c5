#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/overlay/window_tops.h"
#include "ui/scene_window/presenter.h"

class QScreen;

// Where the desktop lets no program lay its own windows over the others (a Wayland compositor),
// the layer's scenes reach the screen through surfaces of the program's own instead: a layer
// shell surface over each output, on a connection of its own (WaylandLayer). The windows of the
// scenes are then never shown. There the compositor, where it tells at all (sway), also says
// where the windows are.
class LayerSurfaces : public QObject {
    Q_OBJECT
  public:
    // The least time between two presents there. The compositor blends every changed box of a
    // see-through surface over what lies beneath it, a cost of each box rather than of its
    // pixels: at 1920x1080 on sway's pixman renderer 25 presents a second cost sway twice what
    // the show costs it, and about 17 (60 ms) cost the two together no more than 1.1 times the
    // show. The snow still falls 100 frames a second.
    static constexpr int kPresentIntervalMs = 60;

    // Null on a desktop whose windows the layer lays over the others itself (X11, Windows).
    static std::unique_ptr<LayerSurfaces> ForThisDesktop();
    ~LayerSurfaces() override;

    // Why the layer cannot be shown on this desktop, in words for the user; empty when it can.
    QString CannotRun() const;
    // The way to the screen of the scene window over that screen.
    Presenter::PathMaker PathFor(QScreen* screen);
    // Whether the compositor tells where the windows are; their tops on that screen (device
    // pixels, from the screen's device origin).
    bool TopsKnown() const;
    ScreenTops TopsFor(const QScreen* screen) const;

  signals:
    void TopsChanged();

  private:
    LayerSurfaces();
    class Impl;
    std::unique_ptr<Impl> impl_;
};
