#pragma once

#include <QObject>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

// The native window of another program that the screensaver draws in: xscreensaver's window on
// X11, the preview in Windows' Screen Saver Settings. Each system's side is a file of its own
// (foreign_window_x11.cpp, foreign_window_windows.cpp).
namespace foreign_window {
// The size of the window's client area, in device pixels; empty when the handle names no window.
QSize ClientSize(quintptr window);
// The root window of the X screen; 0 where there is none.
quintptr RootWindow();
// Makes the other program's window the owner of this top-level window (Windows: the dialog of
// /c:<hwnd> stays above Screen Saver Settings and goes with it); nothing where windows have no
// owners of another program.
void SetOwner(QWidget& window, quintptr owner);
}  // namespace foreign_window

// Follows such a window for as long as it lives: `gone` runs once it is destroyed, `resized` with
// its new client size (device pixels) when that changes.
class ForeignWatch : public QObject {
  public:
    using Gone = std::function<void()>;
    using Resized = std::function<void(QSize)>;
    // Null when the window cannot be followed.
    static std::unique_ptr<ForeignWatch> Create(quintptr window, Gone gone, Resized resized);
    ~ForeignWatch() override = default;

  protected:
    ForeignWatch() = default;
};
