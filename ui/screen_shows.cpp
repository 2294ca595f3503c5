/*
 * Keeps a list of screen and window pairs in step with Qt's screen list. Screen signals only arm a
 * timer, whose timeout runs Follow: it places the main window, drops stale pairs, re-covers the
 * kept screens and gives the rest new windows. The main window reaches this object through the
 * pointer set in the constructor and cleared in the destructor, so it must outlive this object. No
 * window is made before Start or after Close.
 */
#include "ui/screen_shows.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "scene/main_scene.h"

ScreenShows::ScreenShows(FrmMain& primary) : primary_(primary) {
    // Restarting a pending single-shot timer merges a burst of signals, such as a removal with a
    // primary change, into one Follow from the event loop.
    follow_.setSingleShot(true);
    follow_.setInterval(0);
    connect(&follow_, &QTimer::timeout, this, [this] { Follow(); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        Watch(screen);
        FollowSoon();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { FollowSoon(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { FollowSoon(); });
    // Screens already present raise no screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) {
        Watch(screen);
    }
    primary_.SetOtherScreens(this);
}

ScreenShows::~ScreenShows() {
    primary_.SetOtherScreens(nullptr);
}

void ScreenShows::Watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { FollowSoon(); });
}

void ScreenShows::Start() {
    started_ = true;
    Follow();
}

void ScreenShows::FollowSoon() {
    if (started_ && !closing_) {
        follow_.start();
    }
}

void ScreenShows::Follow() {
    if (closing_) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // The main window stays on the primary screen.
    primary_.CoverScreen(primary);
    // Windows whose screen went, or became the primary one, go with it.
    shows_.erase(std::remove_if(shows_.begin(), shows_.end(),
                                [&](const Show& show) {
                                    // The QPointer turns null once Qt deletes the screen.
                                    return show.screen == nullptr ||
                                           !screens.contains(show.screen.data()) ||
                                           show.screen == primary;
                                }),
                 shows_.end());
    for (Show& show : shows_) {
        show.window->CoverScreen(show.screen);
    }
    // Screens without a window get one.
    for (QScreen* screen : screens) {
        // With A primary and B second, shows_ holds only B; if B becomes primary, its pair is
        // erased above and A gets a window here.
        if (screen == primary ||
            std::any_of(shows_.begin(), shows_.end(),
                        [screen](const Show& show) { return show.screen == screen; })) {
            continue;
        }
        auto window = std::make_unique<FrmMain>(screen, primary_);
        window->Load();
        window->ShowAndActivate();
        shows_.push_back({screen, std::move(window)});
    }
}

void ScreenShows::Frame() {
    for (Show& show : shows_) {
        show.window->OtherScreenFrame();
    }
}

void ScreenShows::Clear() {
    for (Show& show : shows_) {
        show.window->OtherScreenClear();
    }
}

void ScreenShows::ShowGround(int32_t picIndex) {
    for (Show& show : shows_) {
        show.window->OtherScreenGround(picIndex);
    }
}

void ScreenShows::Close() {
    // Set before any window closes, so a late signal cannot open a new one.
    closing_ = true;
    follow_.stop();
    for (Show& show : shows_) {
        show.window->close();
    }
}

QList<QWidget*> ScreenShows::Windows() {
    QList<QWidget*> windows{&primary_};
    for (Show& show : shows_) {
        windows.append(show.window.get());
    }
    return windows;
}
