#include "ui/desktop_show.h"

#include <algorithm>

#include "platform/desktop/app_runtime.h"
#include "ui/menu_bar.h"
#include "ui/scene_window/scene_window.h"

DesktopShow::DesktopShow(Screens& screens, RandomSource& random, bool menuBar)
    : screens_(screens),
      random_(random),
      loop_([this] {
          for (Show& show : shows_) {
              show.window->Frame(FrameLoop::kFrameMs);
          }
      }),
      menuBar_(menuBar) {
    follow_.setSingleShot(true);
    follow_.setInterval(0);
    connect(&follow_, &QTimer::timeout, this, [this] { Follow(); });
}

DesktopShow::~DesktopShow() {
    // The bar lies on a window: it goes first.
    menu_.reset();
}

SceneWindow& DesktopShow::AddWindow(QObject* screen) {
    std::unique_ptr<SceneWindow> window = screens_.MakeWindow(screen, grounds_, random_);
    SceneWindow& added = *window;
    connect(&added, &SceneWindow::CloseRequested, this, [this] { Close(); });
    shows_.push_back({screen, std::move(window)});
    return added;
}

void DesktopShow::Start() {
    SceneWindow& primary = AddWindow(screens_.Primary());
    // Default files that could not be copied into the user's folder (a full disk) are reported
    // before the scene starts without them; the next start copies them again.
    if (const QString failure = FilesFolderFailure(); !failure.isEmpty()) {
        primary.ReportFailure(failure);
    }
    primary.Start(menuBar_);
    if (menuBar_) {
        AttachMenu(primary);
    }
    // Armed only once start-up has returned, so the first frame never comes inside a message box
    // that start-up shows.
    loop_.StartAfter(kFirstFrameDelayMs);
    primary.ShowAndPaintGround();
    emit WindowAdded(primary);
    started_ = true;
    Follow();
}

void DesktopShow::FollowSoon() {
    if (started_ && !closing_) {
        follow_.start();
    }
}

void DesktopShow::Follow() {
    if (closing_) {
        return;
    }
    const QList<QObject*> screens = screens_.All();
    QObject* primary = screens_.Primary();
    // The window with the menu bar follows the primary screen, as one window moving from screen
    // to screen: the window that was there goes, and the screen it leaves gets a new one below.
    const auto carrier = std::find_if(shows_.begin(), shows_.end(),
                                      [this](const Show& show) { return CarriesMenu(show); });
    if (primary != nullptr && carrier != shows_.end() && carrier->screen != primary) {
        carrier->screen = primary;
        shows_.erase(std::remove_if(shows_.begin(), shows_.end(),
                                    [&](const Show& show) {
                                        return show.screen == primary && !CarriesMenu(show);
                                    }),
                     shows_.end());
    }
    // Windows whose screen went go with it, the menu bar first where it lies on one.
    auto gone = [&](const Show& show) {
        return show.screen == nullptr || !screens.contains(show.screen.data());
    };
    for (Show& show : shows_) {
        if (gone(show) && CarriesMenu(show)) {
            menu_.reset();
        }
    }
    shows_.erase(std::remove_if(shows_.begin(), shows_.end(), gone), shows_.end());
    for (Show& show : shows_) {
        screens_.Cover(*show.window, show.screen);
    }
    // Screens without a window get one, started as the others were.
    SceneWindow* first = PrimaryWindow();
    const int32_t ground = first != nullptr ? first->Scene().GroundIndex() : 0;
    for (QObject* screen : screens) {
        if (std::any_of(shows_.begin(), shows_.end(),
                        [screen](const Show& show) { return show.screen == screen; })) {
            continue;
        }
        SceneWindow& window = AddWindow(screen);
        window.StartLike(ground, false);
        window.ShowAndPaintGround();
        emit WindowAdded(window);
    }
    // The primary screen's window first, with the menu bar.
    const auto onPrimary = std::find_if(shows_.begin(), shows_.end(), [primary](const Show& show) {
        return show.screen == primary;
    });
    if (onPrimary == shows_.end()) {
        return;
    }
    std::rotate(shows_.begin(), onPrimary, onPrimary + 1);
    if (menuBar_ && !CarriesMenu(shows_.front())) {
        MoveMenuTo(*shows_.front().window);
    }
}

bool DesktopShow::CarriesMenu(const Show& show) const {
    return menu_ != nullptr && &menu_->OnWindow() == show.window.get();
}

void DesktopShow::MoveMenuTo(SceneWindow& window) {
    if (menu_ != nullptr) {
        SceneWindow& old = menu_->OnWindow();
        menu_.reset();
        old.SetGreeting(false);
    }
    window.SetGreeting(true);
    AttachMenu(window);
    menu_->Activated();
    // The clock shows the time at once, as it did on the window it came from.
    menu_->Commands().ShowTime();
}

void DesktopShow::AttachMenu(SceneWindow& window) {
    MenuBar::ShowCommands commands;
    commands.clear = [this] { Clear(); };
    commands.switchGround = [this] { SwitchGround(); };
    commands.windows = [this] { return Windows(); };
    menu_ = std::make_unique<MenuBar>(window, std::move(commands));
    menu_->LayOut();
}

void DesktopShow::Clear() {
    for (Show& show : shows_) {
        show.window->Clear();
    }
}

void DesktopShow::SwitchGround() {
    SceneWindow* primary = PrimaryWindow();
    if (primary == nullptr) {
        return;
    }
    primary->SwitchGround();
    const int32_t ground = primary->Scene().GroundIndex();
    for (Show& show : shows_) {
        if (show.window.get() != primary) {
            show.window->ShowGround(ground);
        }
    }
}

void DesktopShow::Close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    follow_.stop();
    loop_.Stop();
    for (Show& show : shows_) {
        show.window->close();
    }
    emit Closed();
}

QList<QWidget*> DesktopShow::Windows() const {
    QList<QWidget*> windows;
    for (SceneWindow* window : SceneWindows()) {
        windows.append(window);
    }
    return windows;
}

QList<SceneWindow*> DesktopShow::SceneWindows() const {
    QList<SceneWindow*> windows;
    for (const Show& show : shows_) {
        windows.append(show.window.get());
    }
    return windows;
}

SceneWindow* DesktopShow::PrimaryWindow() const {
    return shows_.empty() ? nullptr : shows_.front().window.get();
}
