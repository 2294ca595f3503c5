/*
 * Gathers screen or window grabs into one picture, with a null image as the sign of failure.
 * Several screens or windows become pairs of picture and place, which ComposeDesktop scales to the
 * densest one and paints on a common canvas. A single screen or window bypasses that step.
 */
#include "commands/mod_capture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/desktop/screen_capture.h"

namespace mod_Capture {

QImage GrabDesktop() {
    if (ScreenCount() <= 1) {
        const QSize size = PrimaryScreenSize();
        return GrabWindowArea(0, false, 0, 0, size.width(), size.height());
    }
    const QList<ScreenGrab> grabs = GrabEveryScreen();
    QList<ScreenPicture> pictures;
    for (const ScreenGrab& grab : grabs) {
        // One unreadable screen fails the whole grab, since ComposeDesktop would drop it silently;
        // the null result lets CaptureForSnapshot turn to the program's own windows.
        if (grab.picture.isNull()) {
            return {};
        }
        pictures.append({PictureFromBitmap(grab.picture), grab.place});
    }
    return ComposeDesktop(pictures);
}

QImage ComposeDesktop(const QList<ScreenPicture>& screens) {
    QList<ScreenPicture> shown;
    double density = 0;
    QRect box;
    for (const ScreenPicture& screen : screens) {
        if (screen.picture.isNull() || screen.place.isEmpty()) {
            continue;
        }
        shown.append(screen);
        // Picture pixels per unit of place: a picture 3840 wide on a place 1920 wide gives 2.
        density = std::max(density, double(screen.picture.width()) / screen.place.width());
        box |= screen.place;
    }
    if (shown.isEmpty()) {
        return {};
    }
    // Each picture's place in the whole, in the densest screen's pixels; a picture of that
    // density keeps its own size, whatever the rounding of its screen's place.
    QList<QRect> targets;
    QRect whole;
    for (const ScreenPicture& screen : shown) {
        // Subtracting the box's corner brings screens at negative coordinates onto the canvas. At
        // density 2, a screen 1920 to the right of that corner starts at pixel 3840.
        const QPoint at =
            QPointF(QPointF(screen.place.topLeft() - box.topLeft()) * density).toPoint();
        // At density 1.5, a 1366-pixel picture on a place 911 wide would round to 1367 and be
        // resampled; its ratio, 1.4995, is near enough to keep 1366.
        const bool asDense =
            std::abs(double(screen.picture.width()) / screen.place.width() - density) < 1e-3;
        const QSize size = asDense ? screen.picture.size()
                                   : QSizeF(QSizeF(screen.place.size()) * density).toSize();
        targets.append(QRect(at, size));
        // QRect's bottom right is inclusive, and starting from the origin keeps targets and canvas
        // in the same coordinates.
        whole |= QRect(QPoint(0, 0), targets.last().bottomRight());
    }
    if (shown.size() == 1 && targets[0] == whole && shown[0].picture.size() == whole.size()) {
        return shown[0].picture;
    }
    QImage desktop(whole.size(), QImage::Format_RGB32);
    // Areas that no screen covers, as beside a shorter screen, stay black.
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        painter.drawImage(targets[i], shown[i].picture);
    }
    return desktop;
}

QImage GrabWindowArea(WId window, bool /*clientAreaOnly*/, int left, int top, int width,
                      int height) {
    return PictureFromBitmap(GrabScreen(window, left, top, width, height));
}

QImage GrabOwnWindow(QWidget* window) {
    return PictureFromBitmap(GrabWidget(window));
}

QImage GrabOwnWindows(const QList<QWidget*>& windows) {
    // An empty list goes on to ComposeDesktop, which returns a null image.
    if (windows.size() == 1) {
        return GrabOwnWindow(windows[0]);
    }
    QList<ScreenPicture> pictures;
    for (QWidget* window : windows) {
        pictures.append({GrabOwnWindow(window), ScreenPlaceOf(window)});
    }
    return ComposeDesktop(pictures);
}

QImage PictureFromBitmap(const QPixmap& bitmap) {
    if (bitmap.isNull()) {
        return {};
    }
    return bitmap.toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace mod_Capture
