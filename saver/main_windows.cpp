// driftmere.scr: the show's scene as a Windows screensaver. Windows starts it with /s (run),
// /p <hwnd> (the preview in Screen Saver Settings), /c[:<hwnd>] or nothing (its settings) and, on
// old Windows, /a (change the password: nothing to do).
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/timer_resolution.h"
#include "saver/foreign_window.h"
#include "saver/saver_args.h"
#include "saver/saver_window.h"
#include "saver/show_folder.h"
#include "scene/random_source.h"
#include "scene/snow_module.h"
#include "ui/scene_window/ground_pictures.h"
#include "ui/settings_window/settings_window.h"

namespace {
using saver_args::Scr;

// /s: a topmost window over every screen, the pointer hidden; a key, a button, a move of the
// mouse or another program taking over ends it.
int Run(const QString& filesFolder) {
    ClockRandom random;
    GroundPictures grounds;
    std::vector<std::unique_ptr<SaverWindow>> windows;
    std::vector<SaverWindow*> all;
    const Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_unique<SaverWindow>(screen->geometry(), 0, flags, filesFolder,
                                                        grounds, random));
        all.push_back(windows.back().get());
    }
    if (all.empty()) {
        return 1;
    }
    SaverShow loop(all);
    for (SaverWindow* window : all) {
        window->EndOnInput([&loop] { loop.Stop(); });
    }
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    // Once the saver has been the active program, another one taking over ends it.
    bool wasActive = false;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &loop,
                     [&loop, &wasActive](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             wasActive = true;
                         } else if (wasActive) {
                             loop.Stop();
                         }
                     });
    loop.Start();
    all.front()->activateWindow();
    all.front()->raise();
    const int status = QApplication::exec();
    QGuiApplication::restoreOverrideCursor();
    return status;
}

// /p <hwnd>: a child window that fills the given window's client area, until Windows destroys
// that window.
int Preview(quintptr parent, const QString& filesFolder) {
    const QSize size = foreign_window::ClientSize(parent);
    if (size.isEmpty()) {
        return 1;
    }
    const double ratio = qApp->devicePixelRatio();
    ClockRandom random;
    GroundPictures grounds;
    SaverWindow window(QRect(QPoint(), size / ratio), parent, {}, filesFolder, grounds, random);
    SaverShow loop({&window});
    const std::unique_ptr<ForeignWatch> watch = ForeignWatch::Create(
        parent, [&loop] { loop.Stop(); },
        [&window, ratio](QSize newSize) { window.resize(newSize / ratio); });
    if (watch == nullptr) {
        return 1;
    }
    loop.Start();
    return QApplication::exec();
}

// /c, /c:<hwnd> or nothing: the show's settings dialog alone, owned by the given window.
int Settings(quintptr owner) {
    SettingsWindow dialog;
    if (owner != 0) {
        // Once it is on the screen, as Qt sets no owner of another program.
        QTimer::singleShot(0, &dialog,
                           [&dialog, owner] { foreign_window::SetOwner(dialog, owner); });
    }
    dialog.exec();
    return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The same user's folder as the show (%APPDATA%\driftmere), and so the same config.ini.
    QCoreApplication::setApplicationName(QStringLiteral("driftmere"));
    const Scr scr = saver_args::ReadScr(QCoreApplication::arguments().mid(1));
    switch (scr.mode) {
        case Scr::Mode::Password:
            return 0;
        case Scr::Mode::Invalid:
            // Started by hand with something it cannot follow: it says so and does nothing else.
            ShowMessage(nullptr, scr.error);
            return 2;
        default:
            break;
    }
    const QString filesFolder = ChooseFilesFolder(ShowFolder(), UserDataFolder()).folder;
    Snow_Module::IniPath = filesFolder + QStringLiteral("/config.ini");
    if (scr.mode == Scr::Mode::Settings) {
        return Settings(scr.window);
    }
    // Frames are 10 ms apart; Windows' timers must tick that finely while it runs.
    const FineTimerResolution fineTimers;
    return scr.mode == Scr::Mode::Run ? Run(filesFolder) : Preview(scr.window, filesFolder);
}
