#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <QWindow>

// Capturing what the screen shows. Every function returns a null image when there is nothing to
// capture (no screen, or a platform that gives no program a picture of the screen).
namespace mod_Capture {
// The whole desktop as its screens show it now (see ComposeDesktop); with one screen, that
// screen at its full size in pixels. Null when a screen cannot be read back.
QImage GrabDesktop();
// A picture of one screen, or of a window over it, and the screen's place on the desktop.
struct ScreenPicture {
    QImage picture;
    QRect place;
};
// The pictures put together as their screens lie: one picture of the screens' bounding box,
// black where no screen is. It counts in the pixels of the densest screen (the most pixels to
// each of the desktop's own): each place is measured in those, and a picture of a less dense
// screen is enlarged to its place, pixel by pixel. One picture that fills the box is returned
// as it is. Null pictures are left out; null when none is left.
QImage ComposeDesktop(const QList<ScreenPicture>& screens);
// A rectangle (pixels) of what a window shows; window 0 is the desktop, that is the primary
// screen. Only the desktop is ever captured, so the client area and the whole window are one.
QImage GrabWindowArea(WId window, bool clientAreaOnly, int left, int top, int width, int height);
// The program's own window as it stands on the screen, with the controls on it, at its size in
// screen pixels.
QImage GrabOwnWindow(QWidget* window);
// The program's own windows, one on each screen, put together as their screens lie (see
// ComposeDesktop).
QImage GrabOwnWindows(const QList<QWidget*>& windows);
// The picture a capture hands on: an opaque 32-bit image of the grabbed pixels.
QImage PictureFromBitmap(const QPixmap& bitmap);
}  // namespace mod_Capture
