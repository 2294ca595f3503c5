#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "ui/scene_window/frame_loop.h"
#include "ui/scene_window/ground_pictures.h"

class MenuBar;
class RandomSource;
class SceneWindow;

// The show across the desktop: one scene window on every screen, all alike, framed by one loop in
// the same step. It follows screens that come and go and a change of primary screen, keeps the
// menu bar (with the greeting) on the primary screen's window (that window moves to the new
// primary screen, and starts its scene again there when the size or scale differs), and gives the
// commands that reach every screen ("清除屏幕", "切换画面", a close request) to all of them.
class DesktopShow : public QObject {
    Q_OBJECT
  public:
    // The screens the show follows, and how a window is laid over one: Qt's screens in the
    // program (QtScreens), a list of the test's own in tests. A screen is any object that stands
    // for it for as long as it is there.
    class Screens {
      public:
        virtual ~Screens() = default;
        virtual QList<QObject*> All() const = 0;
        // The primary screen (the first one where the desktop names none).
        virtual QObject* Primary() const = 0;
        // A new window over that screen.
        virtual std::unique_ptr<SceneWindow> MakeWindow(QObject* screen, GroundPictures& grounds,
                                                        RandomSource& random) = 0;
        // Lays the window over its screen again, after the screen moved or changed size.
        virtual void Cover(SceneWindow& window, QObject* screen) = 0;
    };

    // How long after start-up the snowfall begins.
    static constexpr int kFirstFrameDelayMs = 500;

    // menuBar: the primary screen's window carries the menu bar and the greeting (the show);
    // without it every window is alike, with neither (the layer over the desktop).
    DesktopShow(Screens& screens, RandomSource& random, bool menuBar = true);
    ~DesktopShow() override;
    DesktopShow(const DesktopShow&) = delete;
    DesktopShow& operator=(const DesktopShow&) = delete;

    // Start-up: the primary screen's window first (whose start-up may report failures, before the
    // snowfall is armed), with the menu bar; then every other screen's. The snowfall begins
    // kFirstFrameDelayMs after this has returned.
    void Start();
    // Follows the screens once the change that is being told has been handled throughout.
    void FollowSoon();
    // Brings the windows in line with the screens as they are now.
    void Follow();

    // "清除屏幕" on every screen.
    void Clear();
    // "切换画面": the primary screen's scene switches (and remembers it), every other screen shows
    // the same picture.
    void SwitchGround();
    // Ends the show: the loop stops and every window closes.
    void Close();

    // Every window, the primary screen's first.
    QList<QWidget*> Windows() const;
    QList<SceneWindow*> SceneWindows() const;
    SceneWindow* PrimaryWindow() const;
    MenuBar* Menu() const { return menu_.get(); }
    FrameLoop& Loop() { return loop_; }

  signals:
    // A window was made for a screen (at start-up, or for a screen that came), and started.
    void WindowAdded(SceneWindow& window);
    // The show ended (Close): every window closed.
    void Closed();

  private:
    struct Show {
        QPointer<QObject> screen;
        std::unique_ptr<SceneWindow> window;
    };
    // Whether the menu bar lies on that screen's window.
    bool CarriesMenu(const Show& show) const;
    // A window for the screen, its close request ending the show.
    SceneWindow& AddWindow(QObject* screen);
    // The menu bar (and the greeting) onto that window, off the one it was on: where its window
    // went with no screen left for it.
    void MoveMenuTo(SceneWindow& window);
    void AttachMenu(SceneWindow& window);

    Screens& screens_;
    RandomSource& random_;
    GroundPictures grounds_;
    std::vector<Show> shows_;
    std::unique_ptr<MenuBar> menu_;
    FrameLoop loop_;
    QTimer follow_;
    bool menuBar_;
    bool started_ = false;
    bool closing_ = false;
};
