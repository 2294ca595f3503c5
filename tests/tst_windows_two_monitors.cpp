// The real Windows program under Wine on two monitors side by side (Xinerama's heads, which Wine
// takes for monitors): the show covers each with a window of its own, snow falls on both and the
// menu bar is the first one's alone; the layer (--desktop) covers each too, its flakes fall over
// the wallpaper of both and its black key shows nowhere; --quit ends either. Run by
// tests/windows.cmake inside tests/support/with_wine.sh --xinerama, with DRIFTMERE_WINDOWS_APP set.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <algorithm>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
// The two heads (tests/windows.cmake).
const QRect kFirst(0, 0, 800, 600);
const QRect kSecond(800, 0, 800, 600);
const QString kShow = QStringLiteral("Snow");
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kRed = 0xff0000u;
constexpr QRgb kWallpaper = 0x2050a0u;
// The show's menu bar, "退出" at its left, and the ground picture along each bottom edge.
const QRect kExitLabel(9, 6, 53, 19);
constexpr int kMenuBarHeight = 27;
constexpr int kGroundHeight = 203;
// Wine takes its time to start a program.
constexpr int kStartMs = 30000;

// What a monitor shows now. Xephyr gives no RandR, so Qt sees one screen as wide as both heads,
// and a monitor is its part of it.
QImage ScreenAt(const QRect& place) {
    return ProgramUnderTest::GrabScreen().copy(place);
}

// Whether flakes move in that part of a monitor: enough white in it, and it changes between two
// looks.
bool SnowFallsOn(const QRect& place, const QRect& sky, int flakes, Evidence& evidence) {
    const QImage before = ScreenAt(place);
    QTest::qWait(300);
    const QImage after = ScreenAt(place);
    if (before.isNull() || after.isNull()) {
        return false;
    }
    const bool falling = ProgramUnderTest::CountColor(after, sky, kWhite) >= flakes &&
                         ProgramUnderTest::Differences(before, after, sky) > 5;
    if (!falling) {
        evidence.Keep(after, QStringLiteral("still%1").arg(place.x()));
    }
    return falling;
}

// The places of the windows named "Snow", left to right.
QList<QRect> ShowPlaces() {
    QList<QRect> places = ProgramUnderTest::WindowGeometries(kShow);
    std::sort(places.begin(), places.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return places;
}

// Ends the running program with a second one's --quit and waits until it and its windows are
// gone; the second one's exit code, or -1 when it did not end, goes into *quitCode.
void QuitEnds(ProgramUnderTest& program, int* quitCode) {
    QString errors;
    *quitCode = program.RunAgain({"--quit"}, 20000, &errors);
    QVERIFY2(*quitCode == 0 || *quitCode == 1,
             qPrintable(QStringLiteral("--quit ended with %1: %2").arg(*quitCode).arg(errors)));
    QVERIFY(program.WaitForExit(10000));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kShow, 5000));
}
}  // namespace

class TstWindowsTwoMonitors : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void showCoversBothMonitors();
    void layerCoversBothMonitors();
    void cleanup() { evidence_.Settle(); }

  private:
    Evidence evidence_;
};

void TstWindowsTwoMonitors::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh --xinerama");
    // Both heads side by side on the one screen that Qt sees without RandR.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kFirst.united(kSecond));
}

void TstWindowsTwoMonitors::showCoversBothMonitors() {
    ProgramUnderTest program;
    QVERIFY(program.Start(false));
    QTRY_COMPARE_WITH_TIMEOUT(ShowPlaces(), (QList<QRect>{kFirst, kSecond}), kStartMs);
    // Snow falls in each monitor's sky, between the menu bar's band and the ground picture.
    const QRect sky(0, kMenuBarHeight, 800, 600 - kMenuBarHeight - kGroundHeight);
    for (const QRect& place : {kFirst, kSecond}) {
        QTRY_VERIFY2_WITH_TIMEOUT(SnowFallsOn(place, sky, 30, evidence_),
                                  qPrintable(QStringLiteral("no snow falls at %1").arg(place.x())),
                                  20000);
    }
    // The menu bar's red "退出" on the first monitor, and nothing red on the second.
    QImage first;
    QVERIFY2(Eventually(
                 [&] {
                     first = ScreenAt(kFirst);
                     return ProgramUnderTest::CountColor(first, kExitLabel, kRed) >= 20;
                 },
                 10000),
             qPrintable(evidence_.Keep(first, QStringLiteral("first"))));
    const QImage second = ScreenAt(kSecond);
    QVERIFY2(ProgramUnderTest::CountColor(second, second.rect(), kRed) == 0,
             qPrintable(evidence_.Keep(second, QStringLiteral("second"))));
    int quit = -1;
    QuitEnds(program, &quit);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(quit, 0);
}

void TstWindowsTwoMonitors::layerCoversBothMonitors() {
    // The root's own colour on both heads, which the layer's windows must let through.
    x11_desktop::SetWallpaper(kWallpaper);
    for (const QRect& place : {kFirst, kSecond}) {
        QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::ColorShare(
                                      ScreenAt(place), QRect(QPoint(), place.size()), kWallpaper),
                                  1.0, 5000);
    }
    ProgramUnderTest program;
    program.SetArguments({"--desktop"});
    QVERIFY(program.Start(false));
    QTRY_COMPARE_WITH_TIMEOUT(ShowPlaces(), (QList<QRect>{kFirst, kSecond}), kStartMs);
    // Below the top left corner, where Wine shows the layer's tray icon in a window of its own.
    const QRect sky(0, 60, 800, 300);
    for (const QRect& place : {kFirst, kSecond}) {
        QTRY_VERIFY2_WITH_TIMEOUT(SnowFallsOn(place, sky, 10, evidence_),
                                  qPrintable(QStringLiteral("no snow falls at %1").arg(place.x())),
                                  20000);
        // Between the flakes the wallpaper, and the layer's black key nowhere.
        const QImage s = ScreenAt(place);
        const QString kept = evidence_.Keep(s, QStringLiteral("layer%1").arg(place.x()));
        QVERIFY2(ProgramUnderTest::ColorShare(s, sky, kWallpaper) > 0.97, qPrintable(kept));
        QVERIFY2(ProgramUnderTest::CountColor(s, s.rect(), 0x000000u) == 0, qPrintable(kept));
    }
    // Without a window manager Wine waits 2 s for each full-monitor window it hides to be
    // withdrawn, which no one reports: the layer's two windows and one more take about 6 s to
    // go, well within the time --quit waits. Under openbox the waits go, but Wine then shows dark
    // dots over the wallpaper in place of the white flakes.
    int quit = -1;
    QuitEnds(program, &quit);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(quit, 0);
}

QTEST_MAIN(TstWindowsTwoMonitors)
#include "tst_windows_two_monitors.moc"
