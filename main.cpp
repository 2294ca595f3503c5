#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <optional>

#include "layer/layer_show.h"
#include "platform/desktop/app_runtime.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/large_blocks.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/quit_request.h"
#include "platform/desktop/timer_resolution.h"
#include "platform/display/title_bars.h"
#include "scene/random_source.h"
#include "ui/desktop_show.h"
#include "ui/qt_screens.h"

namespace {
// How long --quit waits for the running copy to end.
constexpr int kQuitWaitMs = 15000;

bool HasArgument(int argc, char* argv[], const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

void SayOnStandardError(const QString& text) {
    std::fprintf(stderr, "driftmere: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// driftmere --quit: ends the running show of either kind. Needs no display.
int QuitRunningCopy(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("driftmere"));
    QString failure;
    switch (AskRunningCopyToEnd(kQuitWaitMs, &failure)) {
        case EndRequest::Ended:
            return 0;
        case EndRequest::NoneRunning:
            SayOnStandardError(QStringLiteral("没有正在运行的飘雪。"));
            return 1;
        case EndRequest::StillRunning:
            SayOnStandardError(QStringLiteral("飘雪已收到退出请求，但仍在运行。"));
            return 1;
        case EndRequest::Failed:
            break;
    }
    SayOnStandardError(QStringLiteral("错误：") + failure);
    return 1;
}

// driftmere --desktop: the snow over the user's own desktop.
int RunLayer(QApplication& app) {
    ClockRandom random;
    LayerShow layer(random, FilesFolder());
    if (const QString why = layer.CannotRun(); !why.isEmpty()) {
        SayOnStandardError(why);
        ShowMessage(nullptr, why);
        return 1;
    }
    // Hidden layers (under a full-screen program, without a compositing manager) are no reason
    // to end: the layer ends when it is asked to.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&layer, &LayerShow::Ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    EndOnRequest([&layer] { layer.Quit(); });
    layer.Start({StartsWithDesktop, SetStartWithDesktop});
    if (const QString why = layer.CannotShow(); !why.isEmpty()) {
        layer.Quit();
        SayOnStandardError(why);
        ShowMessage(nullptr, why);
        return 1;
    }
    return app.exec();
}

// The show: a window on every screen of the desktop, the menu bar on the primary one's.
int RunShow(QApplication& app) {
    // Qt's OpenGL support stays unloaded where the compositor draws the title bars.
    std::optional<CompositorTitleBars> titleBars;
    titleBars.emplace();
    ClockRandom random;
    QtScreens screens;
    DesktopShow show(screens, random);
    QObject::connect(&screens, &QtScreens::Changed, &show, &DesktopShow::FollowSoon);
    EndOnRequest([&show] { show.Close(); });
    show.Start();
    titleBars.reset();
    return app.exec();
}
}  // namespace

int main(int argc, char* argv[]) {
    if (HasArgument(argc, argv, "--quit")) {
        return QuitRunningCopy(argc, argv);
    }
    const bool overDesktop = HasArgument(argc, argv, "--desktop");
    QApplication app(argc, argv);
    // The name of the user's own folder (~/.local/share/driftmere, %APPDATA%\driftmere), whatever
    // the program file is called.
    QCoreApplication::setApplicationName(QStringLiteral("driftmere"));
    // The desktop entry of the show, or of the layer over the desktop.
    QGuiApplication::setDesktopFileName(overDesktop
                                            ? QStringLiteral("example.driftmere.Driftmere.Desktop")
                                            : QStringLiteral("example.driftmere.Driftmere"));
    // Only one copy runs, of either kind: a second start ends at once and touches nothing.
    if (PrevInstance()) {
        if (overDesktop) {
            SayOnStandardError(QStringLiteral("已经有一个飘雪在运行。"));
            return 1;
        }
        return 0;
    }
    // Screen-sized pictures come and go for as long as the show runs: each goes back to the
    // system when it is freed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        KeepLargeBlocksApart(qint64{screen->size().width()} * screen->size().height() * 4);
    }
    // Frames are 10 ms apart; the system's timers must tick that finely for as long as it runs.
    const FineTimerResolution fineTimers;
    const int status = overDesktop ? RunLayer(app) : RunShow(app);
    ReleaseInstanceLock();
    return status;
}
