#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QWindow>

// Reading back what the screen shows, over Qt's screen grab.

// The primary screen's size in pixels; empty when there is no screen.
QSize PrimaryScreenSize();
// How many screens the desktop has.
int ScreenCount();

// What one screen shows, at its full size in its pixels, and the screen's place on the desktop
// (in the desktop's own coordinates, which are the screen's pixels at a scale of 1).
struct ScreenGrab {
    QPixmap picture;
    QRect place;
};
// Every screen as it is shown now; empty when there is no screen. A screen that cannot be read
// back (a Wayland desktop gives no program a picture of the screen) has a null picture.
QList<ScreenGrab> GrabEveryScreen();
// The place on the desktop of the screen a window is on; empty when there is none.
QRect ScreenPlaceOf(const QWidget* window);

// A rectangle (pixels) of what a window shows, window 0 being the whole primary screen. A null
// picture when there is nothing to read: no screen, or a platform that gives no program a
// picture of the screen.
QPixmap GrabScreen(WId window, int left, int top, int width, int height);

// What one of the program's own windows shows, with its child widgets, drawn afresh at the
// screen's pixel density, so the picture has the window's size in screen pixels. Other windows
// (dialogs, message boxes) are not in it.
QPixmap GrabWidget(QWidget* widget);
