#pragma once

#include <QImage>
#include <QPixmap>
#include <QWindow>

// Capturing what the screen shows, over Qt's screen grab. Every function returns a null image
// when there is nothing to capture (no screen, or the platform cannot read it back).
namespace mod_Capture {
// The whole primary screen as it is shown now, at its full size in pixels.
QImage GrabDesktop();
// A rectangle (pixels) of a window: of its client area, or of the whole window with its frame.
// Window 0 is the desktop, that is the primary screen.
QImage GrabWindowArea(WId window, bool clientAreaOnly, int left, int top, int width, int height);
// The picture a capture hands on: an opaque 32-bit image of the grabbed pixels.
QImage PictureFromBitmap(const QPixmap& bitmap);
}  // namespace mod_Capture
