#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <QWindow>

// Reading back what the screen shows, over Qt's screen grab.

// The primary screen's size in pixels; empty when there is no screen.
QSize PrimaryScreenSize();

// A rectangle (pixels) of what a window shows, window 0 being the whole primary screen. A null
// picture when there is nothing to read: no screen, or a platform that gives no program a
// picture of the screen.
QPixmap GrabScreen(WId window, int left, int top, int width, int height);

// What one of the program's own windows shows, with its child widgets, drawn afresh at the
// screen's pixel density, so the picture has the window's size in screen pixels. Other windows
// (dialogs, message boxes) are not in it.
QPixmap GrabWidget(QWidget* widget);
