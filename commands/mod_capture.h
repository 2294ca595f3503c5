#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

// Capturing what the screen shows. Every function returns a null image when there is nothing to
// capture (no screen, or a platform that gives no program a picture of the screen).
namespace mod_Capture {
// The whole primary screen as it is shown now, at its full size in pixels.
QImage GrabDesktop();
// A rectangle (pixels) of what a window shows; window 0 is the desktop, that is the primary
// screen. Only the desktop is ever captured, so the client area and the whole window are one.
QImage GrabWindowArea(WId window, bool clientAreaOnly, int left, int top, int width, int height);
// The program's own window as it stands on the screen, with the controls on it, at its size in
// screen pixels.
QImage GrabOwnWindow(QWidget* window);
// The picture a capture hands on: an opaque 32-bit image of the grabbed pixels.
QImage PictureFromBitmap(const QPixmap& bitmap);
}  // namespace mod_Capture
