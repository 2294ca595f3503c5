#include "commands/mod_capture.h"

#include <QGuiApplication>
#include <QScreen>

namespace mod_Capture {
namespace {
// Our own top-level window with that id, if there is one.
QWindow* OwnWindow(WId window) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->handle() != nullptr && w->winId() == window) {
            return w;
        }
    }
    return nullptr;
}
}  // namespace

QImage GrabDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QSize size = screen->geometry().size();
    return GrabWindowArea(0, false, 0, 0, size.width(), size.height());
}

QImage GrabWindowArea(WId window, bool clientAreaOnly, int left, int top, int width, int height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    if (!clientAreaOnly && window != 0) {
        // The whole window starts at its frame, which only the screen shows.
        if (const QWindow* own = OwnWindow(window)) {
            const QPoint frame = own->frameGeometry().topLeft() - screen->geometry().topLeft();
            return PictureFromBitmap(
                screen->grabWindow(0, frame.x() + left, frame.y() + top, width, height));
        }
    }
    return PictureFromBitmap(screen->grabWindow(window, left, top, width, height));
}

QImage PictureFromBitmap(const QPixmap& bitmap) {
    if (bitmap.isNull()) {
        return {};
    }
    return bitmap.toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace mod_Capture
