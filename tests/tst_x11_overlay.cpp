// The layer's X11 services on a real X server, with openbox or with no window manager at all:
// following the windows' tops as they move, restack, minimise and go full screen; the see-through,
// click-through window above the others; and the compositing manager (picom) coming and going.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/overlay/compositor_watch.h"
#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/overlay_window.h"
#include "platform/overlay/x11/xcb_link.h"
#include "support/window_tops_text.h"
#include "support/x11_desktop.h"

using Tops = std::vector<ScreenTops>;

namespace {
// Two screens of 640x480 side by side (tests/overlay.cmake).
const QRect kLeft(0, 0, 640, 480);
const QRect kRight(640, 0, 640, 480);
// Every change must reach the tracker within this long.
constexpr int kPromptMs = 1000;
// Windows manage and settle within this long.
constexpr int kSettleMs = 5000;

xcb_connection_t* Xcb() {
    return QtXcbConnection();
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Xcb())).data->root;
}

xcb_atom_t Atom(const char* name) {
    return InternAtoms(Xcb(), {name})[0];
}

std::vector<uint32_t> Property(xcb_window_t window, const char* name, xcb_atom_t type) {
    return PropertyValues(Xcb(), xcb_get_property(Xcb(), 0, window, Atom(name), type, 0, 1024),
                          type);
}

bool HasWindowManager() {
    return !Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
}

// A plain window that keeps the points where the pointer's button went down on it.
class Window : public QWidget {
  public:
    Window(const QRect& geometry) {
        setGeometry(geometry);
        setAutoFillBackground(true);
    }
    std::vector<QPoint> presses;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        presses.push_back(event->position().toPoint());
    }
};

TopSpan Top(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return {frame.top(), frame.left(), frame.left() + frame.width()};
}

TopSpan Clip(TopSpan span, int left, int right) {
    span.left = std::max(span.left, left);
    span.right = std::min(span.right, right);
    return span;
}

// Raises the window as a pager does: a window manager keeps programs from raising themselves over
// the window the user works in.
bool Raise(const QWidget& window) {
    const QString id = QString::number(window.winId());
    return QProcess::execute("xdotool",
                             {HasWindowManager() ? "windowactivate" : "windowraise", id}) == 0;
}

bool Shows(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

}  // namespace

class TstX11Overlay : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void followsMovesRestackingAndMinimising();
    void fullScreenWindowTakesItsScreen();
    void overlayLetsClicksThroughAndStaysAbove();
    void compositorComesAndGoes_data();
    void compositorComesAndGoes();
};

void TstX11Overlay::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TstX11Overlay::followsMovesRestackingAndMinimising() {
    DesktopWindows desktop;
    QVERIFY(desktop.active());
    // a beneath b, whose frame reaches over a's top; c across both screens and off the right one,
    // below both tops.
    Window a({60, 150, 300, 120});
    Window b({250, 100, 300, 120});
    Window c({500, 320, 800, 60});
    for (Window* window : {&a, &b, &c}) {
        QVERIFY(Shows(*window));
    }
    // The tops on the left screen, bottom first; c's on the right.
    const auto layout = [&](const std::vector<TopSpan>& onLeft) {
        return Tops{{kLeft, false, onLeft}, {kRight, false, {Clip(Top(c), 640, 1280)}}};
    };
    const auto cLeft = [&] { return Clip(Top(c), 0, 640); };
    const auto aUnderB = [&] {
        return layout({{Top(a).y, Top(a).left, Top(b).left}, Top(b), cLeft()});
    };
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), aUnderB(), kSettleMs);
    QVERIFY(Top(b).y < Top(a).y && Top(a).left < Top(b).left && Top(b).left < Top(a).right);

    QSignalSpy changed(&desktop, &DesktopWindows::topsChanged);
    QElapsedTimer clock;
    clock.start();
    b.move(b.pos() + QPoint(40, 0));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), aUnderB(), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
    QCOMPARE_GE(changed.size(), 1);

    clock.restart();
    QVERIFY(Raise(a));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b), cLeft(), Top(a)}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);

    if (!HasWindowManager()) {
        return;  // only a window manager minimises windows
    }
    clock.restart();
    a.showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b), cLeft()}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
}

void TstX11Overlay::fullScreenWindowTakesItsScreen() {
    if (!HasWindowManager()) {
        QSKIP("a window manager makes windows full screen");
    }
    DesktopWindows desktop;
    Window left({100, 100, 200, 100});
    Window right({800, 100, 200, 100});
    QVERIFY(Shows(left));
    QVERIFY(Shows(right));
    const auto normal = [&] {
        return Tops{{kLeft, false, {Top(left)}}, {kRight, false, {Top(right)}}};
    };
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kSettleMs);

    QElapsedTimer clock;
    clock.start();
    right.showFullScreen();
    const Tops fullOnRight{{kLeft, false, {Top(left)}}, {kRight, true, {}}};
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), fullOnRight, kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);

    clock.restart();
    right.showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
}

void TstX11Overlay::overlayLetsClicksThroughAndStaysAbove() {
    DesktopWindows desktop;
    Window beneath({100, 100, 300, 200});
    QVERIFY(Shows(beneath));
    Window overlay({0, 0, 640, 480});
    QCOMPARE(MakeOverlayWindow(overlay), 32);
    QVERIFY(Shows(overlay));
    const auto id = xcb_window_t(overlay.winId());

    // Not one of the layer's windows yet, its top lies over the whole screen; then it is.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops()[0].spans, std::vector<TopSpan>{Top(overlay)},
                              kSettleMs);
    desktop.setOwnWindows({overlay.winId()});
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops()[0].spans, std::vector<TopSpan>{Top(beneath)},
                              kPromptMs);

    const QPoint point = beneath.mapToGlobal(QPoint(30, 40));
    QCOMPARE(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(point.x()),
                                           QString::number(point.y()), "click", "1"}),
             0);
    QTRY_COMPARE(beneath.presses, std::vector<QPoint>{QPoint(30, 40)});
    QVERIFY(overlay.presses.empty());

    if (!HasWindowManager()) {
        return;
    }
    // The click made the window beneath the active one, raised among ordinary windows; the
    // overlay stays above it and never takes the focus.
    QTRY_COMPARE(Property(Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW),
                 std::vector<uint32_t>{uint32_t(beneath.winId())});
    const std::vector<uint32_t> stacking =
        Property(Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    const auto place = [&](xcb_window_t window) {
        return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
    };
    QCOMPARE_LT(place(xcb_window_t(beneath.winId())), place(id));
    QCOMPARE_LT(place(id), qsizetype(stacking.size()));
    const std::vector<uint32_t> states = Property(id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const auto holds = [&](const char* state) {
        return std::find(states.begin(), states.end(), Atom(state)) != states.end();
    };
    for (const char* state :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        QVERIFY2(holds(state), state);
    }
    // On every workspace: openbox keeps that in the window's workspace number, not its states.
    QVERIFY(holds("_NET_WM_STATE_STICKY") || Property(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) ==
                                                 std::vector<uint32_t>{0xffffffff});
    // No title bar or border of the window manager's around it.
    QCOMPARE(overlay.frameGeometry(), overlay.geometry());
}

void TstX11Overlay::compositorComesAndGoes_data() {
    QTest::addColumn<CompositorWatch::Follow>("follow");
    QTest::newRow("XFixes' events") << CompositorWatch::Follow::Events;
    QTest::newRow("checks every 250 ms") << CompositorWatch::Follow::Checks;
}

void TstX11Overlay::compositorComesAndGoes() {
    QFETCH(CompositorWatch::Follow, follow);
    x11_desktop::SetWallpaper(0x2050a0);
    CompositorWatch watch(follow);
    QVERIFY(watch.active());
    QVERIFY(!watch.running());
    QSignalSpy changed(&watch, &CompositorWatch::runningChanged);

    QProcess picom;
    picom.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    picom.start("picom", {"--backend", "xrender", "--config", "/dev/null"});
    QVERIFY2(picom.waitForStarted(), qPrintable(picom.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(x11_desktop::CompositorOwnsScreen(), kSettleMs);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(watch.running(), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);

    clock.restart();
    picom.terminate();
    QTRY_VERIFY_WITH_TIMEOUT(!watch.running(), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QTRY_COMPARE(picom.state(), QProcess::NotRunning);
    QVERIFY(!x11_desktop::CompositorOwnsScreen());
}

QTEST_MAIN(TstX11Overlay)
#include "tst_x11_overlay.moc"
