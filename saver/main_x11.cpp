// driftmere-saver: the show's scene as an xscreensaver hack. xscreensaver starts it with -root
// and the window to draw in named in $XSCREENSAVER_WINDOW, and ends it with SIGTERM.
#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/end_signal.h"
#include "platform/desktop/large_blocks.h"
#include "platform/desktop/timer_resolution.h"
#include "saver/foreign_window.h"
#include "saver/saver_args.h"
#include "saver/saver_window.h"
#include "saver/show_folder.h"
#include "scene/random_source.h"
#include "ui/scene_window/ground_pictures.h"

namespace {
int Fail(const QString& why) {
    std::fprintf(stderr, "driftmere-saver: %s\n", why.toLocal8Bit().constData());
    return 2;
}
}  // namespace

int main(int argc, char* argv[]) {
    // Read before Qt takes any argument for its own.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const saver_args::Hack hack =
        saver_args::ReadHack(args, qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (hack.mode == saver_args::Hack::Mode::Invalid) {
        return Fail(hack.error);
    }
    // The windows it draws in are X windows, named by their ids: it runs on X11 whatever the
    // session's own platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The same user's folder as the show (~/.local/share/driftmere), and so the same config.ini.
    QCoreApplication::setApplicationName(QStringLiteral("driftmere"));
    const QString filesFolder = ChooseFilesFolder(ShowFolder(), UserDataFolder()).folder;

    const double ratio = qApp->devicePixelRatio();
    quintptr parent = 0;
    QRect geometry;
    Qt::WindowFlags flags;
    if (hack.mode == saver_args::Hack::Mode::Window) {
        // A window of its own, to try the saver in.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
        geometry = QRect(QPoint(), QSize(800, 600));
        geometry.moveCenter(available.center());
    } else if (hack.window != 0) {
        parent = hack.window;
        const QSize size = foreign_window::ClientSize(parent);
        if (size.isEmpty()) {
            return Fail(QStringLiteral("找不到窗口 0x%1").arg(parent, 0, 16));
        }
        geometry = QRect(QPoint(), size / ratio);
    } else {
        // The root window itself holds no child without it being a window of the screen's: the
        // snow lies on a window over the whole screen that no window manager handles, below every
        // other window, as the root window's own picture would.
        const quintptr root = foreign_window::RootWindow();
        const QSize size = foreign_window::ClientSize(root);
        if (size.isEmpty()) {
            return Fail(QStringLiteral("找不到根窗口"));
        }
        geometry = QRect(QPoint(), size / ratio);
        flags = Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    }

    // Pictures of the window's size go back to the system when they are freed, as in the show.
    KeepLargeBlocksApart(qint64{geometry.width()} * geometry.height() * 4);
    const FineTimerResolution fineTimers;
    ClockRandom random;
    GroundPictures grounds;
    SaverWindow window(geometry, parent, flags, filesFolder, grounds, random);
    SaverShow loop({&window});
    EndOnTerminationSignals([&loop] { loop.Stop(); });
    std::unique_ptr<ForeignWatch> watch;
    if (parent != 0) {
        watch = ForeignWatch::Create(
            parent, [&loop] { loop.Stop(); },
            [&window, ratio](QSize size) { window.resize(size / ratio); });
    }
    loop.Start();
    if (hack.mode == saver_args::Hack::Mode::Root && parent == 0) {
        window.lower();
    }
    return app.exec();
}
