// Which stretches of the windows' top edges a layer over the desktop sees: each top less the
// windows stacked above it, clipped to the screens; full-screen windows take their screen whole.
#include <QTest>

#include "platform/overlay/window_tops.h"
#include "support/window_tops_text.h"

using Role = WindowFrame::Role;
using Windows = std::vector<WindowFrame>;
using Screens = std::vector<QRect>;
using Tops = std::vector<ScreenTops>;
// These vectors are the column types of the data table, so they are declared as metatypes at
// global scope, ahead of their use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Windows)
Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(Tops)

namespace {
// The two screens share the edge x = 800: the left one holds columns 0 to 799, the right one
// starts at 800.
const QRect kLeft(0, 0, 800, 600);
const QRect kRight(800, 0, 800, 600);

// The role is left at its default, the ordinary window that both shows a top and covers those
// below it.
WindowFrame Shown(int x, int y, int width, int height) {
    return {{x, y, width, height}};
}
WindowFrame Ignored(int x, int y, int width, int height) {
    return {{x, y, width, height}, Role::Ignored};
}
WindowFrame FullScreen(const QRect& frame) {
    return {frame, Role::FullScreen};
}
}  // namespace

class TstWindowTops : public QObject {
    Q_OBJECT
  private slots:
    void visibleStretches_data();
    void visibleStretches();
};

// Expected stretches follow the stacking order, bottom window first, and run left to right within
// a window. The order matters, since whole vectors are compared.
void TstWindowTops::visibleStretches_data() {
    QTest::addColumn<Windows>("windows");  // bottom first
    QTest::addColumn<Screens>("screens");
    // A stretch reads {row, left, right} with right exclusive: x 100 and width 200 give {100, 100,
    // 300}. The flag before the stretches marks a screen taken by a full-screen window.
    QTest::addColumn<Tops>("tops");
    const Screens one{kLeft};
    const Screens two{kLeft, kRight};

    QTest::newRow("one window") << Windows{Shown(100, 100, 200, 100)} << one
                                << Tops{{kLeft, false, {{100, 100, 300}}}};
    QTest::newRow("overlap from above")
        << Windows{Shown(100, 100, 200, 100), Shown(250, 50, 200, 100)} << one
        << Tops{{kLeft, false, {{100, 100, 250}, {50, 250, 450}}}};
    // The upper window spans rows 80 to 129, so it cuts columns 200 to 249 out of the top at row
    // 100 and leaves two stretches.
    QTest::newRow("a window above covers the middle")
        << Windows{Shown(100, 100, 300, 100), Shown(200, 80, 50, 50)} << one
        << Tops{{kLeft, false, {{100, 100, 200}, {100, 250, 400}, {80, 200, 250}}}};
    QTest::newRow("fully under another")
        << Windows{Shown(100, 100, 100, 50), Shown(50, 50, 300, 300)} << one
        << Tops{{kLeft, false, {{50, 50, 350}}}};
    QTest::newRow("a window below covers nothing")
        << Windows{Shown(50, 50, 300, 300), Shown(100, 100, 100, 50)} << one
        << Tops{{kLeft, false, {{50, 50, 350}, {100, 100, 200}}}};
    QTest::newRow("three in a stack")
        << Windows{Shown(0, 100, 400, 50), Shown(100, 50, 100, 100), Shown(250, 80, 100, 100)}
        << one
        << Tops{
               {kLeft,
                false,
                {{100, 0, 100}, {100, 200, 250}, {100, 350, 400}, {50, 100, 200}, {80, 250, 350}}}};
    // Stretches that touch at x = 100 on the same row stay separate, one for each window.
    QTest::newRow("side by side") << Windows{Shown(0, 100, 100, 50), Shown(100, 100, 100, 50)}
                                  << one << Tops{{kLeft, false, {{100, 0, 100}, {100, 100, 200}}}};
    // Rows: the window above ends on the row of the top below, or just above it.
    QTest::newRow("bottom row above on the top")
        << Windows{Shown(100, 100, 100, 50), Shown(100, 51, 100, 50)} << one
        << Tops{{kLeft, false, {{51, 100, 200}}}};
    // Here the upper window spans rows 50 to 99, so row 100 stays visible; one pixel lower, as in
    // the case before, it hides that row.
    QTest::newRow("bottom row above just over the top")
        << Windows{Shown(100, 100, 100, 50), Shown(100, 50, 100, 50)} << one
        << Tops{{kLeft, false, {{100, 100, 200}, {50, 100, 200}}}};
    QTest::newRow("off the left and right edges")
        << Windows{Shown(-50, 100, 200, 50), Shown(700, 300, 200, 50)} << one
        << Tops{{kLeft, false, {{100, 0, 150}, {300, 700, 800}}}};
    // A top at -20 is dropped although its window reaches into the screen. Row 600 is already
    // outside, 599 is the last row inside.
    QTest::newRow("tops above and below the screen")
        << Windows{Shown(100, -20, 200, 50), Shown(300, 600, 200, 50), Shown(500, 599, 10, 10)}
        << one << Tops{{kLeft, false, {{599, 500, 510}}}};
    QTest::newRow("across two screens")
        << Windows{Shown(700, 100, 200, 50)} << two
        << Tops{{kLeft, false, {{100, 700, 800}}}, {kRight, false, {{100, 800, 900}}}};
    QTest::newRow("ignored windows neither carry nor cover")
        << Windows{Shown(100, 100, 200, 100), Ignored(0, 0, 800, 600)} << one
        << Tops{{kLeft, false, {{100, 100, 300}}}};
    QTest::newRow("an empty frame")
        << Windows{Shown(100, 100, 0, 0)} << one << Tops{{kLeft, false, {}}};
    // The right screen has no stretches even though an ordinary window is stacked above the
    // full-screen one.
    QTest::newRow("full screen on the right one")
        << Windows{Shown(100, 100, 200, 50), FullScreen(kRight), Shown(900, 100, 200, 50)} << two
        << Tops{{kLeft, false, {{100, 100, 300}}}, {kRight, true, {}}};
    // The frame spans columns 700 to 1299: 100 of them on the left screen, 500 on the right. Only
    // the right one counts as taken.
    QTest::newRow("full screen mostly on the right one")
        << Windows{Shown(100, 100, 200, 50), FullScreen({700, 0, 600, 600})} << two
        << Tops{{kLeft, false, {{100, 100, 300}}}, {kRight, true, {}}};
    QTest::newRow("full screen over both")
        << Windows{Shown(100, 100, 200, 50), FullScreen({0, 0, 1600, 600})} << two
        << Tops{{kLeft, true, {}}, {kRight, true, {}}};
    // Each screen keeps its entry even with nothing to report; only an empty screen list gives an
    // empty result.
    QTest::newRow("full screen off every screen") << Windows{FullScreen({2000, 0, 800, 600})} << two
                                                  << Tops{{kLeft, false, {}}, {kRight, false, {}}};
    QTest::newRow("no screens") << Windows{Shown(100, 100, 200, 50)} << Screens{} << Tops{};
}

void TstWindowTops::visibleStretches() {
    QFETCH(Windows, windows);
    QFETCH(Screens, screens);
    QFETCH(Tops, tops);
    QCOMPARE(VisibleTops(windows, screens), tops);
}

// The test only computes with rectangles, so it runs without an application object or a display.
QTEST_APPLESS_MAIN(TstWindowTops)
#include "tst_window_tops.moc"
