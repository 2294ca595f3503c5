#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "ui/frm_main.h"

class QScreen;

// The show on every screen of the desktop. The primary screen's window (the menu bar, the
// greeting, the settings dialog) is the main window; every other screen gets a window of its own
// with a scene of its own. Screens that come get their window, screens that go take theirs with
// them, and when another screen becomes the primary one the main window moves there, its scene
// starting again as at start-up. All of it runs in the main window's snowfall loop.
class ScreenShows final : public QObject, public OtherScreens {
  public:
    explicit ScreenShows(FrmMain& primary);
    ~ScreenShows() override;
    ScreenShows(const ScreenShows&) = delete;
    ScreenShows& operator=(const ScreenShows&) = delete;

    // Makes and shows the windows of the other screens; call once the main window is shown.
    void Start();

    // OtherScreens
    void Frame() override;
    void Clear() override;
    void ShowGround(int32_t picIndex) override;
    void Close() override;
    QList<QWidget*> Windows() override;

  private:
    // Brings the windows in line with the screens as they are now.
    void Follow();
    // Follows the screens once the change that is being told has been handled throughout.
    void FollowSoon();
    void Watch(QScreen* screen);

    struct Show {
        QPointer<QScreen> screen;
        std::unique_ptr<FrmMain> window;
    };
    FrmMain& primary_;
    std::vector<Show> shows_;
    QTimer follow_;
    bool started_ = false;
    bool closing_ = false;
};
