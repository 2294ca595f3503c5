#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

#include "commands/mod_capture.h"

class MenuPort;
class PictureBox;
class QWidget;

// The menu bar's own commands: exit, the two web pages, the snapshot, the settings dialog and
// the clock. ("切换画面" and "清除屏幕" belong to the scene.)
namespace commands {
// Scheme and host of the maker's web site.
inline constexpr char kSiteRoot[] = "https://www.driftmere.example";
inline constexpr char kProductPagePath[] = "/softinfo/driftmere.htm";
inline constexpr char kBrowserPagePath[] = "/softinfo/larkspan.htm";

// The handlers of the menu bar's labels and of the clock's timer.
class MenuCommands {
  public:
    explicit MenuCommands(MenuPort& port) : port_(port) {}

    // "退出": ends the program at once with status 0.
    [[noreturn]] void Quit();
    // "Driftmere V2.9" and "Vellora浏览器": open the product page and the browser page in the
    // user's web browser, without waiting; every failure is ignored.
    void OpenProduct();
    void OpenBrowser();
    // "保存画面": see SaveSnapshot.
    void Snapshot();
    // "参数设置": the settings dialog, modally.
    void OpenSettings();
    // Once a second: the clock label shows the time.
    void ShowTime();

  private:
    MenuPort& port_;
};

// Ends the program at once with status 0: no close request, no further frame.
[[noreturn]] void Exit();
void OpenProductPage();
void OpenBrowserPage();

using ScreenCapture = std::function<QImage()>;
// The picture of a snapshot: the whole desktop as its screens show it, where the desktop can be
// read back. Where it cannot (a Wayland desktop gives no program a picture of the screen), the
// program's own windows as they stand on their screens, put together as the screens lie (one
// window: that window): the surface with the menu bar and its labels, at the window's size in
// screen pixels. Which of the two is found by trying the desktop first.
QImage CaptureForSnapshot(const QList<QWidget*>& windows,
                          const ScreenCapture& desktop = &mod_Capture::GrabDesktop);
QImage CaptureForSnapshot(QWidget* window,
                          const ScreenCapture& desktop = &mod_Capture::GrabDesktop);

// Captures the screens (see CaptureForSnapshot) into the snapshot box, saves it as a BMP in the
// given folder (the folder of the program's own files) and tells the user where it went, or why it
// could not be saved. window: the main window, which owns the message box; windows: every window
// of the show.
void SaveSnapshot(QWidget* window, PictureBox& snapshotBox, const QString& folder);
void SaveSnapshot(QWidget* window, const QList<QWidget*>& windows, PictureBox& snapshotBox,
                  const QString& folder);
// The same with the moment that names the file, and the capture, given.
void SaveSnapshot(QWidget* window, PictureBox& snapshotBox, const QString& folder,
                  const QDateTime& now, const ScreenCapture& capture);
// The snapshot's file: the folder as given, "/Snow", the time as "yyyy-MM-dd HH.mm.ss", ".bmp".
QString SnapshotFileName(const QString& folder, const QDateTime& now);
}  // namespace commands
