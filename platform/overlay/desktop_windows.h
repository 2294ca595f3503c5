#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/overlay/window_tops.h"

// Follows the desktop's top-level windows (on X11: the window manager's stacking list, or the
// root window's children where no window manager runs) and the visible stretches of their tops on
// each screen, from the server's events rather than by asking it every frame. Screens and frames
// are in device pixels of the root window. On Windows: the top-level windows in z-order, followed
// through user32's window events, and read every 250 ms until the first event comes (Wine 8 sends
// none).
class DesktopWindows : public QObject {
    Q_OBJECT
  public:
    explicit DesktopWindows(QObject* parent = nullptr);
    ~DesktopWindows() override;

    // False where there is nothing to follow: the display cannot be reached (on Windows, no
    // window event hook can be set).
    bool active() const;
    // The layer's own windows (native ids): they never count as surfaces.
    void setOwnWindows(const std::vector<quintptr>& windows);
    // The tops on every screen as last read; one entry a screen, in QGuiApplication's order.
    const std::vector<ScreenTops>& tops() const;

  signals:
    // The tops changed. A burst of changes on the server comes as one signal, ten a second at most.
    void topsChanged();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
