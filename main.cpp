#include <QApplication>
#include <QScreen>
#include <optional>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/large_blocks.h"
#include "platform/desktop/timer_resolution.h"
#include "platform/display/title_bars.h"
#include "scene/random_source.h"
#include "ui/desktop_show.h"
#include "ui/qt_screens.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name of the user's own folder (~/.local/share/driftmere, %APPDATA%\driftmere), whatever
    // the program file is called.
    QCoreApplication::setApplicationName(QStringLiteral("driftmere"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.driftmere.Driftmere"));
    // Only one copy runs: a second start ends at once and touches nothing.
    if (PrevInstance()) {
        return 0;
    }
    // Screen-sized pictures come and go for as long as the show runs: each goes back to the
    // system when it is freed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        KeepLargeBlocksApart(qint64{screen->size().width()} * screen->size().height() * 4);
    }
    // Frames are 10 ms apart; the system's timers must tick that finely for as long as it runs.
    const FineTimerResolution fineTimers;
    // Qt's OpenGL support stays unloaded where the compositor draws the title bars.
    std::optional<CompositorTitleBars> titleBars;
    titleBars.emplace();
    // A window on every screen of the desktop, the menu bar on the primary one's.
    ClockRandom random;
    QtScreens screens;
    DesktopShow show(screens, random);
    QObject::connect(&screens, &QtScreens::Changed, &show, &DesktopShow::FollowSoon);
    show.Start();
    titleBars.reset();
    const int status = app.exec();
    ReleaseInstanceLock();
    return status;
}
