#include "commands/mod_capture.h"

#include "platform/desktop/screen_capture.h"

namespace mod_Capture {

QImage GrabDesktop() {
    const QSize size = PrimaryScreenSize();
    return GrabWindowArea(0, false, 0, 0, size.width(), size.height());
}

QImage GrabWindowArea(WId window, bool /*clientAreaOnly*/, int left, int top, int width,
                      int height) {
    return PictureFromBitmap(GrabScreen(window, left, top, width, height));
}

QImage GrabOwnWindow(QWidget* window) {
    return PictureFromBitmap(GrabWidget(window));
}

QImage PictureFromBitmap(const QPixmap& bitmap) {
    if (bitmap.isNull()) {
        return {};
    }
    return bitmap.toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace mod_Capture
