/*
 * Turns menu actions into calls on free functions, taking the windows, the snapshot box and the
 * dialog from the port. A snapshot passes through overloads of SaveSnapshot: the outer ones supply
 * the current time and a capture function, the innermost repaints, captures into the box, writes
 * the file and reports. A null picture or a non-empty failure text ends that path early with a
 * message.
 */
#include "commands/menu_commands.h"

#include <QDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "commands/clock.h"
#include "commands/menu_port.h"
#include "commands/mod_capture.h"
#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/shell.h"
#include "platform/files/save_picture.h"
#include "platform/surface/picture_box.h"

namespace commands {
namespace {
void OpenSitePage(const char* path) {
    // Without a desktop opener (or without a browser) nothing opens, which is of no concern.
    OpenUrl(QString::fromLatin1(kSiteRoot) + QString::fromLatin1(path));
}
}  // namespace

void MenuCommands::Quit() {
    Exit();
}

void MenuCommands::OpenProduct() {
    OpenProductPage();
}

void MenuCommands::OpenBrowser() {
    OpenBrowserPage();
}

void MenuCommands::Snapshot() {
    SaveSnapshot(port_.Window(), port_.ShowWindows(), port_.SnapshotBox(), FilesFolder());
}

void MenuCommands::OpenSettings() {
    port_.ShowSettingsDialog();
}

void MenuCommands::ShowTime() {
    port_.SetTimeCaption(ClockText(QDateTime::currentDateTime()));
}

void Exit() {
    // std::_Exit runs no destructors or atexit handlers and need not flush streams, so buffered
    // output and the instance lock are dealt with by hand first.
    std::fflush(nullptr);
    ReleaseInstanceLock();
    std::_Exit(0);
}

void OpenProductPage() {
    OpenSitePage(kProductPagePath);
}

void OpenBrowserPage() {
    OpenSitePage(kBrowserPagePath);
}

// With folder "/a" and 14:05:33 on 7 August 2008 this gives "/a/Snow2008-08-07 14.05.33.bmp". Dots
// separate the time because Windows forbids colons in file names. Two snapshots within one second
// get the same name.
QString SnapshotFileName(const QString& folder, const QDateTime& now) {
    return folder + QStringLiteral("/Snow") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QStringLiteral(".bmp");
}

QImage CaptureForSnapshot(const QList<QWidget*>& windows, const ScreenCapture& desktop) {
    const QImage screen = desktop();
    // With no windows to fall back on, the null picture itself is returned, which SaveSnapshot
    // reports as a failed capture.
    if (!screen.isNull() || windows.isEmpty()) {
        return screen;
    }
    return mod_Capture::GrabOwnWindows(windows);
}

QImage CaptureForSnapshot(QWidget* window, const ScreenCapture& desktop) {
    return CaptureForSnapshot(window != nullptr ? QList<QWidget*>{window} : QList<QWidget*>{},
                              desktop);
}

void SaveSnapshot(QWidget* window, PictureBox& snapshotBox, const QString& folder) {
    SaveSnapshot(window, snapshotBox, folder, QDateTime::currentDateTime(),
                 [window] { return CaptureForSnapshot(window); });
}

void SaveSnapshot(QWidget* window, const QList<QWidget*>& windows, PictureBox& snapshotBox,
                  const QString& folder) {
    // Frames may still wait to be shown on the other screens too; put them on the screen before
    // the screens are read.
    for (QWidget* other : windows) {
        // The main window is left out because the overload called below repaints it just before
        // capturing.
        if (other != window) {
            other->repaint();
        }
    }
    // The lambda refers to the caller's list, so the capture must run before this call returns, as
    // it does.
    SaveSnapshot(window, snapshotBox, folder, QDateTime::currentDateTime(),
                 [&windows] { return CaptureForSnapshot(windows); });
}

void SaveSnapshot(QWidget* window, PictureBox& snapshotBox, const QString& folder,
                  const QDateTime& now, const ScreenCapture& capture) {
    const QString fileName = SnapshotFileName(folder, now);
    if (window != nullptr) {
        // A frame may still wait to be shown; put it on the screen before the screen is read.
        window->repaint();
    }
    snapshotBox.SetPicture(capture());
    if (snapshotBox.Picture().isNull()) {
        ShowFailure(window, QStringLiteral("无法截取屏幕画面，未保存文件。"));
        return;
    }
    // An empty string means the file was saved; other text is shown to the user as it is.
    const QString failure = SavePicture(snapshotBox.Picture(), fileName);
    if (!failure.isEmpty()) {
        ShowFailure(window, failure);
        return;
    }
    ShowMessage(window, QStringLiteral("保存当前画面成功!保存地址为：") +
                            QDir::toNativeSeparators(fileName));
}
}  // namespace commands
