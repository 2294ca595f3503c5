#pragma once

#include <QObject>
#include <memory>

// Whether a compositing manager runs on the screen: one owns the selection _NET_WM_CM_S<screen>.
// A window with alpha shows through to the desktop only while one does; without one it is opaque.
// On Windows: whether DWM composes (always from Windows 8 on; Wine 8 says it does not). The
// layer's windows there are keyed on black and show through with or without it.
class CompositorWatch : public QObject {
    Q_OBJECT
  public:
    // How the owner is followed: XFixes' selection events (checks every 250 ms where the server
    // lacks XFixes), or those checks alone. On Windows: DWM's message, or the checks.
    enum class Follow { Events, Checks };
    explicit CompositorWatch(Follow follow = Follow::Events, QObject* parent = nullptr);
    ~CompositorWatch() override;

    // False where there is nothing to watch: the display cannot be reached, or DWM does not
    // answer.
    bool active() const;
    bool running() const;

  signals:
    // A compositing manager started or ended; within a second of the selection changing hands.
    void runningChanged(bool running);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
