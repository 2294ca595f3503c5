/*
 * Reads pictures and geometry back through Qt's screens and widgets, giving empty values where
 * there is no screen or widget.
 */
#include "platform/desktop/screen_capture.h"

#include <QGuiApplication>
#include <QScreen>

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

int ScreenCount() {
    return static_cast<int>(QGuiApplication::screens().size());
}

QPixmap GrabWidget(QWidget* widget) {
    return widget != nullptr ? widget->grab() : QPixmap();
}

QPixmap GrabScreen(WId window, int left, int top, int width, int height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Sizes are checked first because grabWindow takes a negative width or height as "up to the
    // edge".
    if (screen == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    return screen->grabWindow(window, left, top, width, height);
}

QList<ScreenGrab> GrabEveryScreen() {
    QList<ScreenGrab> grabs;
    for (QScreen* screen : QGuiApplication::screens()) {
        // The two sizes differ on a scaled screen: at a ratio of 2, a place 1920 wide has a
        // picture 3840 wide.
        grabs.append({screen->grabWindow(0), screen->geometry()});
    }
    return grabs;
}

QRect ScreenPlaceOf(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    return screen != nullptr ? screen->geometry() : QRect();
}
