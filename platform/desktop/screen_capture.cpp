#include "platform/desktop/screen_capture.h"

#include <QGuiApplication>
#include <QScreen>

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

QPixmap GrabWidget(QWidget* widget) {
    return widget != nullptr ? widget->grab() : QPixmap();
}

QPixmap GrabScreen(WId window, int left, int top, int width, int height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    return screen->grabWindow(window, left, top, width, height);
}
