// The layer over a desktop of two screens side by side (RandR monitors of one Xvfb) under openbox
// and picom: a layer window on each screen, snow over both, settling on the top of a window on
// the second screen; the second screen taken away and given back while the layer runs.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
constexpr QRgb kWallpaper = 0x2050a0;
constexpr QRgb kRed = 0xc03020;
constexpr QRgb kWhite = 0xffffff;
// The screens (tests/overlay.cmake).
const QRect kFirst(0, 0, 640, 480);
const QRect kSecond(640, 0, 640, 480);
constexpr int kSnowMs = 40000;

// The screen's picture, by its place on the desktop.
QImage ScreenAt(const QRect& place) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == place) {
            return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    return {};
}

// Whether flakes move over the screen's wallpaper.
bool SnowFallsOn(const QRect& place) {
    const QImage before = ScreenAt(place);
    QTest::qWait(300);
    const QImage after = ScreenAt(place);
    const QRect sky(0, 0, place.width(), 200);
    return !before.isNull() && !after.isNull() &&
           ProgramUnderTest::CountColor(after, sky, kWhite) >= 5 &&
           ProgramUnderTest::Differences(before, after, sky) > 5 &&
           ProgramUnderTest::CountColor(after, after.rect(), 0x000000) == 0;
}

bool Xrandr(const QStringList& args) {
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), args);
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}
}  // namespace

class TstX11DesktopLayerTwoScreens : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void snowOnBothScreensAndTheSecondOnesWindow();
    void secondScreenGoesAndComesBack();
    void cleanupTestCase();

  private:
    QProcess picom_;
    std::unique_ptr<x11_desktop::PlainWindow> window_;
    ProgramUnderTest program_;
};

void TstX11DesktopLayerTwoScreens::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    x11_desktop::SetWallpaper(kWallpaper);
    QVERIFY(x11_desktop::StartPicom(picom_));
    window_ = std::make_unique<x11_desktop::PlainWindow>(QRect(800, 260, 360, 120), kRed);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_VERIFY(window_->frameGeometry().top() < window_->geometry().top());
    program_.SetArguments({"--desktop"});
    QVERIFY(program_.Start(true));
}

void TstX11DesktopLayerTwoScreens::snowOnBothScreensAndTheSecondOnesWindow() {
    QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::WindowGeometries(QStringLiteral("Snow")).size(), 2,
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(SnowFallsOn(kFirst), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(SnowFallsOn(kSecond), 20000);
    // The window's top, in the second screen's own pixels.
    const QRect frame = window_->frameGeometry().translated(-kSecond.topLeft());
    const QRect top = ProgramUnderTest::RowAbove(frame);
    QTRY_VERIFY_WITH_TIMEOUT(ProgramUnderTest::CountColor(ScreenAt(kSecond), top, kWhite) >= 8,
                             kSnowMs);
}

void TstX11DesktopLayerTwoScreens::secondScreenGoesAndComesBack() {
    const QString monitor = QStringLiteral("640/169x480/127+640+0");
    QVERIFY(Xrandr({QStringLiteral("--delmonitor"), QStringLiteral("monitor1")}));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::screens().size() == 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::WindowGeometries(QStringLiteral("Snow")),
                              QList<QRect>{kFirst}, 5000);
    QCOMPARE(program_.Process().state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(SnowFallsOn(kFirst), 5000);
    QVERIFY(Xrandr({QStringLiteral("--setmonitor"), QStringLiteral("monitor1"), monitor,
                    QStringLiteral("none")}));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::screens().size() == 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::WindowGeometries(QStringLiteral("Snow")).size(), 2,
                              5000);
    QTRY_VERIFY_WITH_TIMEOUT(SnowFallsOn(kSecond), 20000);
}

void TstX11DesktopLayerTwoScreens::cleanupTestCase() {
    QCOMPARE(program_.RunAgain({"--quit"}, 10000), 0);
    QVERIFY(program_.WaitForExit(5000));
    x11_desktop::StopPicom(picom_);
}

QTEST_MAIN(TstX11DesktopLayerTwoScreens)
#include "tst_x11_desktop_layer_two_screens.moc"
