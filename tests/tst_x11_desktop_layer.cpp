// The real program over a desktop (driftmere --desktop) on Xvfb with openbox and picom
// (--backend xrender) over a wallpaper: the layer lets the wallpaper and a window of a known colour
// show through, its flakes move, snow settles on the bottom edge and on the window's top, a click
// reaches the window, a moved window leaves no snow in the air, a full-screen window gets none,
// the desktop shows at once when picom ends, and --quit ends it. Without picom it refuses to start.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
constexpr QRgb kWallpaper = 0x2050a0;
constexpr QRgb kRed = 0xc03020;
constexpr QRgb kWhite = 0xffffff;
// The screen (tests/desktops.cmake).
const QRect kScreen(0, 0, 800, 600);
// Changes of the desktop reach the layer's picture within this long.
constexpr int kPromptMs = 1000;
// Snow takes its time to pile up.
constexpr int kSnowMs = 40000;

using Window = x11_desktop::PlainWindow;
using x11_desktop::StartPicom;
using x11_desktop::StopPicom;
}  // namespace

class TstX11DesktopLayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void refusesWithoutCompositor();
    void showsTheDesktopThrough();
    void snowSettlesOnTheBottomAndTheWindowTop();
    void clickReachesTheWindowBeneath();
    void movedWindowLeavesNoSnowInTheAir();
    void fullScreenWindowGetsNoSnow();
    void compositorGoneShowsTheDesktop();
    void secondStartEndsAtOnce();
    void quitEndsTheLayer();
    void quitEndsTheShowToo();
    void cleanupTestCase();

  private:
    QImage Screen() const { return ProgramUnderTest::GrabScreen(); }

    std::unique_ptr<Window> window_;
    QProcess picom_;
    std::unique_ptr<ProgramUnderTest> program_;
};

void TstX11DesktopLayer::initTestCase() {
    x11_desktop::SetWallpaper(kWallpaper);
    window_ = std::make_unique<Window>(QRect(150, 300, 400, 150), kRed);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_VERIFY(window_->frameGeometry().top() < window_->geometry().top());
}

void TstX11DesktopLayer::refusesWithoutCompositor() {
    ProgramUnderTest program;
    program.SetArguments({"--desktop"});
    program.CaptureMessages();
    QVERIFY(program.Start(false));
    // It says why in a box and on standard error, and covers nothing meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!program.Messages().isEmpty(), 10000);
    QVERIFY2(program.Messages().first().contains(QStringLiteral("合成管理器")),
             qPrintable(program.Messages().first()));
    QVERIFY(!ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 500));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QVERIFY(program.WaitForExit(5000));
    QCOMPARE(program.Process().exitCode(), 1);
}

void TstX11DesktopLayer::showsTheDesktopThrough() {
    QVERIFY(StartPicom(picom_));
    program_ = std::make_unique<ProgramUnderTest>();
    program_->SetArguments({"--desktop"});
    program_->CaptureErrors();
    QVERIFY(program_->Start(true, {"DRIFTMERE_REPORT_PRESENTATION=1"}));
    const QRect inside = window_->geometry().adjusted(10, 40, -10, -10);
    const QRect sky(0, 0, 800, 250);
    // Flakes over the wallpaper and the window, moving, and between them both in their own colours.
    QImage previous;
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [&](const QImage& s) {
            const bool moving = !previous.isNull() &&
                                ProgramUnderTest::Differences(previous, s, sky) > 10 &&
                                ProgramUnderTest::CountColor(s, sky, kWhite) >= 10;
            previous = s;
            return moving;
        },
        20000));
    const QImage s = Screen();
    QVERIFY2(ProgramUnderTest::ColorShare(s, sky, kWallpaper) > 0.97,
             qPrintable(QString::number(ProgramUnderTest::ColorShare(s, sky, kWallpaper))));
    QVERIFY2(ProgramUnderTest::ColorShare(s, inside, kRed) > 0.97,
             qPrintable(QString::number(ProgramUnderTest::ColorShare(s, inside, kRed))));
    QCOMPARE(ProgramUnderTest::CountColor(s, kScreen, 0x000000), 0);
    // The window beneath keeps the keyboard.
    QProcess active;
    active.start("xdotool", {"getactivewindow"});
    QVERIFY(active.waitForFinished(5000));
    QCOMPARE(active.readAllStandardOutput().trimmed().toULongLong(), quint64(window_->winId()));
}

void TstX11DesktopLayer::snowSettlesOnTheBottomAndTheWindowTop() {
    QVERIFY(program_);
    const QRect bottom(0, 599, 800, 1);
    const QRect top = ProgramUnderTest::RowAbove(window_->frameGeometry());
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage& s) {
                     return ProgramUnderTest::CountColor(s, bottom, kWhite) >= 20 &&
                            ProgramUnderTest::CountColor(s, top, kWhite) >= 10;
                 },
                 kSnowMs),
             "no snow on the bottom edge and the window's top");
    // Nothing rests on the frame's own top row: that is the window's, in its own colours.
    const QImage s = Screen();
    QCOMPARE(ProgramUnderTest::CountColor(s, top.translated(0, 1), kWhite), 0);
}

void TstX11DesktopLayer::clickReachesTheWindowBeneath() {
    QVERIFY(program_);
    const int before = window_->presses;
    QVERIFY(ProgramUnderTest::Click(window_->geometry().center()));
    QTRY_COMPARE(window_->presses, before + 1);
}

void TstX11DesktopLayer::movedWindowLeavesNoSnowInTheAir() {
    QVERIFY(program_);
    const QRect old = ProgramUnderTest::RowAbove(window_->frameGeometry());
    QVERIFY(ProgramUnderTest::CountColor(Screen(), old, kWhite) >= 10);
    window_->move(window_->x() + 100, window_->y() + 120);
    QTRY_VERIFY(window_->geometry().top() > 400);
    // Within a second no snow stays where the top was: flakes falling past move on between two
    // looks.
    QTest::qWait(kPromptMs);
    const QRect air = old.adjusted(0, -3, 0, 0);
    QList<QImage> looks;
    for (int look = 0; look < 3; ++look) {
        looks << Screen();
        QTest::qWait(250);
    }
    QCOMPARE(ProgramUnderTest::StillColor(looks, air, 0xffffff), 0);
    const QRect top = ProgramUnderTest::RowAbove(window_->frameGeometry());
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage& s) { return ProgramUnderTest::CountColor(s, top, kWhite) >= 5; },
                 kSnowMs),
             "no snow on the moved window's new top");
}

void TstX11DesktopLayer::fullScreenWindowGetsNoSnow() {
    QVERIFY(program_);
    Window full(kScreen, kRed);
    full.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&full));
    QTRY_COMPARE(full.geometry(), kScreen);
    QTest::qWait(kPromptMs);
    // Nothing of the layer over it: its own colour everywhere, for a while.
    for (int look = 0; look < 4; ++look) {
        QCOMPARE(ProgramUnderTest::CountColor(Screen(), kScreen, kRed), 800 * 600);
        QTest::qWait(250);
    }
    full.close();
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, QRect(0, 0, 800, 250), kWhite) >= 10;
        },
        10000));
}

void TstX11DesktopLayer::compositorGoneShowsTheDesktop() {
    QVERIFY(program_);
    StopPicom(picom_);
    QVERIFY(!x11_desktop::CompositorOwnsScreen());
    // Without a compositing manager the layer would hide the desktop behind black: it goes.
    QTest::qWait(kPromptMs);
    const QRect sky(0, 0, 800, 250);
    QImage s = Screen();
    QVERIFY2(ProgramUnderTest::ColorShare(s, sky, kWallpaper) == 1.0,
             qPrintable(QString::number(ProgramUnderTest::ColorShare(s, sky, kWallpaper))));
    QVERIFY(program_->Process().state() == QProcess::Running);
    // And it comes back with one.
    QVERIFY(StartPicom(picom_));
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [&](const QImage& screen) {
            return ProgramUnderTest::CountColor(screen, sky, kWhite) >= 10 &&
                   ProgramUnderTest::CountColor(screen, kScreen, 0x000000) == 0;
        },
        10000));
}

void TstX11DesktopLayer::secondStartEndsAtOnce() {
    QVERIFY(program_);
    QString errors;
    QCOMPARE(program_->RunAgain({"--desktop"}, 10000, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("已经有一个飘雪在运行")), qPrintable(errors));
    // Nor does the show start beside it.
    QCOMPARE(program_->RunAgain({}, 10000), 0);
    QCOMPARE(program_->Process().state(), QProcess::Running);
}

void TstX11DesktopLayer::quitEndsTheLayer() {
    QVERIFY(program_);
    QCOMPARE(program_->RunAgain({"--quit"}, 10000), 0);
    QVERIFY(program_->WaitForExit(5000));
    QCOMPARE(program_->Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_->Process().exitCode(), 0);
    // None is left to end.
    QString errors;
    QCOMPARE(program_->RunAgain({"--quit"}, 10000, &errors), 1);
    QVERIFY(!errors.isEmpty());
}

void TstX11DesktopLayer::quitEndsTheShowToo() {
    ProgramUnderTest show;
    QVERIFY(show.Start());
    QCOMPARE(show.RunAgain({"--quit"}, 10000), 0);
    QVERIFY(show.WaitForExit(5000));
    QCOMPARE(show.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(show.Process().exitCode(), 0);
}

void TstX11DesktopLayer::cleanupTestCase() {
    program_.reset();
    StopPicom(picom_);
}

QTEST_MAIN(TstX11DesktopLayer)
#include "tst_x11_desktop_layer.moc"
