// The layer's Windows services, run under Wine on a private X server (tests/windows.cmake):
// following the windows' tops as they move, restack, minimise, hide and go full screen; and the
// layered window keyed on black over a red window, drawn into through GDI's present path as the
// show draws, which shows the red beneath its black and sends clicks through to it.
#include <windows.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/display/windows/gdi_port.h"
#include "platform/overlay/compositor_watch.h"
#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/overlay_window.h"
#include "support/window_tops_text.h"

using Tops = std::vector<ScreenTops>;

namespace {
// Every change must reach the tracker within this long.
constexpr int kPromptMs = 1000;
// Windows show and settle within this long.
constexpr int kSettleMs = 5000;
const QRgb kRed = 0xffff0000u;
const QRgb kWhite = 0xffffffffu;

QRect Screen() {
    return QGuiApplication::primaryScreen()->geometry();
}

// A window without a frame, whose top is its known place's, that keeps the points where the
// pointer's button went down on it.
class Window : public QWidget {
  public:
    explicit Window(const QRect& geometry, QWidget* parent = nullptr)
        : QWidget(parent, parent != nullptr ? Qt::Widget : Qt::FramelessWindowHint) {
        setGeometry(geometry);
        setAutoFillBackground(true);
    }
    std::vector<QPoint> presses;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        presses.push_back(event->position().toPoint());
    }
};

// A native child window that Qt never paints, as the show's own surface view is: below a strip
// along the top that Qt paints in the window's own buffer, as the show's cover.
class GdiChild : public Window {
  public:
    explicit GdiChild(QWidget& parent) : Window(parent.rect().adjusted(0, 20, 0, 0), &parent) {
        setAutoFillBackground(false);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
};

TopSpan Top(const QWidget& window) {
    const QRect frame = window.geometry();
    return {frame.top(), frame.left(), frame.left() + frame.width()};
}

TopSpan Clip(TopSpan span, const QRect& screen) {
    span.left = std::max(span.left, screen.left());
    span.right = std::min(span.right, screen.left() + screen.width());
    return span;
}

bool Shows(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Whether the system reports a window's moves (Wine 8 does not: the tracker then reads the
// windows every 250 ms), learnt from a plain window of our own.
int movesSeen = 0;
void CALLBACK CountMove(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
    movesSeen += object == OBJID_WINDOW ? 1 : 0;
}
bool MovesReported() {
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                        CountMove, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    HWND window = CreateWindowExW(0, L"STATIC", L"yardstick", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                  10, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetWindowPos(window, nullptr, 30, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    QTest::qWait(500);
    DestroyWindow(window);
    UnhookWinEvent(hook);
    return movesSeen > 0;
}

// A click of the left button at that point of the screen, as the mouse gives it.
void Click(QPoint at) {
    SetCursorPos(at.x(), at.y());
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}
}  // namespace

class TstWindowsOverlay : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void followsMovesRaisingMinimisingAndHiding();
    void fullScreenWindowTakesItsScreen();
    void layerShowsWhatIsBeneathAndLetsClicksThrough();
    void eachMonitorHasItsTops();
};

void TstWindowsOverlay::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    qInfo("window events: %s", MovesReported() ? "reported" : "not reported, the windows are read");
    const CompositorWatch watch;
    qInfo("DWM: %s, %s", watch.active() ? "answers" : "does not answer",
          watch.running() ? "composes" : "does not compose");
    // Nothing of the desktop's own (its hidden windows, the task bar where there is none) makes
    // a top on any monitor.
    DesktopWindows desktop;
    QVERIFY(desktop.active());
    Tops empty;
    for (QScreen* screen : QGuiApplication::screens()) {
        empty.push_back({screen->geometry(), false, {}});
    }
    QCOMPARE(desktop.tops(), empty);
}

void TstWindowsOverlay::followsMovesRaisingMinimisingAndHiding() {
    DesktopWindows desktop;
    // a beneath b, whose frame reaches over a's top; c across the screen's right edge, below
    // both tops.
    const QRect screen = Screen();
    Window a({60, 150, 300, 120});
    Window b({250, 100, 300, 120});
    Window c({screen.width() - 300, 320, 500, 60});
    for (Window* window : {&a, &b, &c}) {
        QVERIFY(Shows(*window));
    }
    const auto layout = [&](const std::vector<TopSpan>& spans) {
        return Tops{{screen, false, spans}};
    };
    const auto cTop = [&] { return Clip(Top(c), screen); };
    const auto aUnderB = [&] {
        return layout({{Top(a).y, Top(a).left, Top(b).left}, Top(b), cTop()});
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
    a.raise();
    a.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b), cTop(), Top(a)}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);

    clock.restart();
    a.showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b), cTop()}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);

    // One of the layer's own windows never counts.
    desktop.setOwnWindows({c.winId()});
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b)}), kPromptMs);
    desktop.setOwnWindows({});
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b), cTop()}), kPromptMs);

    // Wine waits up to 2 s for a window manager to withdraw a hidden window, where none runs.
    c.hide();
    clock.restart();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), layout({Top(b)}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
}

void TstWindowsOverlay::fullScreenWindowTakesItsScreen() {
    DesktopWindows desktop;
    Window plain({100, 100, 200, 100});
    Window full({400, 100, 200, 100});
    QVERIFY(Shows(plain));
    QVERIFY(Shows(full));
    const auto normal = [&] { return Tops{{Screen(), false, {Top(plain), Top(full)}}}; };
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kSettleMs);

    QElapsedTimer clock;
    clock.start();
    full.showFullScreen();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), (Tops{{Screen(), true, {}}}), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);

    clock.restart();
    full.showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kPromptMs);
    QCOMPARE_LT(clock.elapsed(), kPromptMs);
}

void TstWindowsOverlay::layerShowsWhatIsBeneathAndLetsClicksThrough() {
    DesktopWindows desktop;
    Window beneath({100, 100, 300, 200});
    QPalette red = beneath.palette();
    red.setColor(QPalette::Window, QColor::fromRgb(kRed));
    beneath.setPalette(red);
    QVERIFY(Shows(beneath));

    Window layer(Screen());
    QPalette black = layer.palette();
    black.setColor(QPalette::Window, Qt::black);
    layer.setPalette(black);
    GdiChild view(layer);
    QCOMPARE(MakeOverlayWindow(layer), 32);
    QVERIFY(Shows(layer));
    // The layer is no surface of the desktop's: the window beneath is the only top.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), (Tops{{Screen(), false, {Top(beneath)}}}), kSettleMs);

    // A black frame with a white block over the window beneath, as the show presents it.
    const std::unique_ptr<DirectPath::Port> port = MakeGdiPort(view);
    QVERIFY(port != nullptr);
    QImage frame = port->NewImage(view.size());
    const QPoint onBlack = beneath.mapToGlobal(QPoint(60, 60));
    const QRect block(beneath.mapToGlobal(QPoint(200, 100)), QSize(40, 40));
    QPainter(&frame).fillRect(block.translated(view.mapFromGlobal(QPoint(0, 0))),
                              QColor::fromRgb(kWhite));
    // Qt's buffer reaches the screen too, each frame.
    const auto present = [&] {
        layer.repaint();
        port->Put(frame, frame.rect(), QPoint(0, 0));
        port->Flush();
    };
    QImage grab;
    const bool shown = [&] {
        QElapsedTimer clock;
        clock.start();
        do {
            present();
            QTest::qWait(100);
            grab = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (grab.pixel(onBlack) == kRed && grab.pixel(block.center()) == kWhite) {
                return true;
            }
        } while (clock.elapsed() < kSettleMs);
        return false;
    }();
    QVERIFY2(shown, qPrintable(QStringLiteral("beneath the black: %1, the block: %2")
                                   .arg(grab.pixel(onBlack), 8, 16)
                                   .arg(grab.pixel(block.center()), 8, 16)));

    // Through the black, and through the white block too: no pixel of the layer takes a click.
    for (const QPoint& at : {onBlack, block.center()}) {
        beneath.presses.clear();
        Click(at);
        QTRY_COMPARE(beneath.presses, std::vector<QPoint>{beneath.mapFromGlobal(at)});
    }
    QVERIFY(view.presses.empty());
    QVERIFY(layer.presses.empty());
}

// On two monitors side by side (Xinerama's heads under Wine): a window across both has a top on
// each, and a full-screen window takes its own monitor only.
void TstWindowsOverlay::eachMonitorHasItsTops() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() != 2) {
        QSKIP("for two monitors");
    }
    const QRect left = screens[0]->geometry();
    const QRect right = screens[1]->geometry();
    QCOMPARE(right.left(), left.left() + left.width());
    DesktopWindows desktop;
    Window onLeft({100, 100, 200, 100});
    Window across({left.width() - 100, 300, 200, 50});
    Window onRight({right.left() + 100, 100, 200, 100});
    for (Window* window : {&onLeft, &across, &onRight}) {
        QVERIFY(Shows(*window));
    }
    const auto normal = [&] {
        return Tops{{left, false, {Top(onLeft), Clip(Top(across), left)}},
                    {right, false, {Clip(Top(across), right), Top(onRight)}}};
    };
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kSettleMs);

    onRight.showFullScreen();
    const Tops fullOnRight{{left, false, {Top(onLeft), Clip(Top(across), left)}},
                           {right, true, {}}};
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), fullOnRight, kPromptMs);
    onRight.showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(desktop.tops(), normal(), kPromptMs);
}

QTEST_MAIN(TstWindowsOverlay)
#include "tst_windows_overlay.moc"
