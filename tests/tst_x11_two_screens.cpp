// The real program on two screens side by side under a window manager: 1024x768 on the left (the
// primary one) and 1280x1024 on the right. The show covers each screen exactly with a window of
// its own: snow falls and settles on both, the menu bar is the first screen's alone, the pen
// draws on the second, a snapshot holds the whole desktop, "退出" and the close request end all
// of it, and the settings dialog opens in the middle of the first screen.
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>
#include <algorithm>

#include "support/program_harness.h"

namespace {
const QRect kFirst(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 1280, 1024);
const QPoint kSetLabel = QRect(299, 6, 67, 19).center();
const QPoint kSaveLabel = QRect(218, 6, 67, 19).center();
const QPoint kClearLabel = QRect(58, 6, 67, 19).center();
const QPoint kExitLabel = QRect(9, 6, 53, 19).center();
const QSize kDialogClient(332, 240);
const QString kDialogTitle = QStringLiteral("参数设置");
const QString kShow = QStringLiteral("Snow");
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kRed = 0xff0000u;
constexpr QRgb kLightGreen = 0xc0ffc0u;
constexpr int kMenuBarHeight = 27;
constexpr int kGroundHeight = 203;

int Lit(const QImage& image) {
    return image.width() * image.height() -
           ProgramUnderTest::CountColor(image, image.rect(), 0x000000u);
}

// What a screen shows now.
QImage Screen(int index) {
    return QGuiApplication::screens()[index]->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The sky of a screen: between the menu bar's band and the ground picture.
QRect Sky(QSize screen) {
    return QRect(0, kMenuBarHeight, screen.width(),
                 screen.height() - kMenuBarHeight - kGroundHeight);
}

bool ShowsOnBothScreens() {
    QList<QRect> places = ProgramUnderTest::WindowGeometries(kShow);
    std::sort(places.begin(), places.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return places == QList<QRect>{kFirst, kSecond};
}

// The frame a window manager put around a window: left, right, top, bottom.
QList<int> FrameExtents(const QString& windowName) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), ProgramUnderTest::WindowId(windowName),
                 QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) {
        return {};
    }
    static const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match =
        numbers.match(QString::fromUtf8(xprop.readAllStandardOutput()));
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}
}  // namespace

class TstX11TwoScreens : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void snowFallsAndSettlesOnEveryScreen();
    void oneMenuBarOnThePrimaryScreen();
    void penDrawsOnTheSecondScreen();
    void snapshotHoldsTheWholeDesktop();
    void exitLeavesNoWindow_data();
    void exitLeavesNoWindow();
    void settingsDialogOpensInTheMiddleOfTheFirstScreen();
    void secondScreenGoesAndComesBack();
};

void TstX11TwoScreens::initTestCase() {
    // The desktop as every program sees it: two screens, the left one primary.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kFirst);
    QCOMPARE(screens[0]->geometry(), kFirst);
    QCOMPARE(screens[1]->geometry(), kSecond);
}

void TstX11TwoScreens::snowFallsAndSettlesOnEveryScreen() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsOnBothScreens(), 10000);

    // Snow falls on both screens: many flakes in each sky, and they move.
    for (int index = 0; index < 2; ++index) {
        const QRect sky = Sky(QGuiApplication::screens()[index]->geometry().size());
        QImage before;
        QVERIFY2(Eventually(
                     [&] {
                         before = Screen(index);
                         return ProgramUnderTest::CountColor(before, sky, kWhite) > 50;
                     },
                     10000),
                 qPrintable(QStringLiteral("%1 flakes on screen %2: ")
                                .arg(ProgramUnderTest::CountColor(before, sky, kWhite))
                                .arg(index) +
                            evidence.Keep(before, QStringLiteral("snow%1").arg(index))));
        QTest::qWait(300);
        const QImage after = Screen(index);
        QVERIFY2(ProgramUnderTest::Differences(before, after, sky) > 50,
                 qPrintable(QStringLiteral("screen %1 stands still: %2, %3")
                                .arg(index)
                                .arg(evidence.Keep(before, QStringLiteral("before%1").arg(index)),
                                     evidence.Keep(after, QStringLiteral("after%1").arg(index)))));
    }

    // Cleared, the bottom edge of each screen is free: snow settles along it and stays.
    QVERIFY(ProgramUnderTest::Click(kClearLabel));
    for (int index = 0; index < 2; ++index) {
        const QSize size = QGuiApplication::screens()[index]->geometry().size();
        const QRect lastRow(0, size.height() - 1, size.width(), 1);
        QImage screen;
        QVERIFY2(Eventually(
                     [&] {
                         screen = Screen(index);
                         return ProgramUnderTest::CountColor(screen, lastRow, kWhite) >= 5;
                     },
                     20000),
                 qPrintable(evidence.Keep(screen, QStringLiteral("bottom%1").arg(index))));
        // The ground picture is gone from both: nothing but black and snow in the last row.
        QCOMPARE(ProgramUnderTest::CountColor(screen, lastRow, kWhite) +
                     ProgramUnderTest::CountColor(screen, lastRow, 0x000000u),
                 size.width());
    }
}

void TstX11TwoScreens::oneMenuBarOnThePrimaryScreen() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsOnBothScreens(), 10000);
    QImage first;
    QVERIFY(Eventually(
        [&] {
            first = Screen(0);
            return ProgramUnderTest::CountColor(first, QRect(0, 0, 100, kMenuBarHeight), kRed) > 20;
        },
        10000));
    const QImage second = Screen(1);
    // "退出" is red and the two labels at the right end light green: on the first screen, with
    // the right one ending at its right edge, and nowhere on the second.
    const QRect rightLabels =
        ProgramUnderTest::ColorBounds(first, QRect(0, 0, 1024, kMenuBarHeight), kLightGreen);
    QVERIFY2(rightLabels.right() >= 1024 - 3 && rightLabels.left() > 700,
             qPrintable(evidence.Keep(first, QStringLiteral("first"))));
    QVERIFY2(ProgramUnderTest::CountColor(second, second.rect(), kRed) == 0 &&
                 ProgramUnderTest::CountColor(second, second.rect(), kLightGreen) == 0,
             qPrintable(evidence.Keep(second, QStringLiteral("second"))));
    // The snow falls behind the first screen's bar, and from the second screen's top row on.
    QVERIFY(Eventually(
        [] {
            return ProgramUnderTest::CountColor(Screen(1), QRect(0, 0, 1280, kMenuBarHeight),
                                                kWhite) > 0;
        },
        10000));
}

void TstX11TwoScreens::penDrawsOnTheSecondScreen() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsOnBothScreens(), 10000);
    QList<QPoint> stroke;
    for (int x = 100; x <= 1100; x += 50) {
        stroke << kSecond.topLeft() + QPoint(x, 300);
    }
    QVERIFY(ProgramUnderTest::Stroke(stroke));
    QImage second;
    QVERIFY2(Eventually(
                 [&] {
                     second = Screen(1);
                     return ProgramUnderTest::CountColor(second, QRect(100, 298, 1001, 5), kGreen) >
                            2000;
                 },
                 10000),
             qPrintable(evidence.Keep(second, QStringLiteral("stroke"))));
    // Where the pointer went, and nowhere on the first screen.
    const QRect drawn = ProgramUnderTest::ColorBounds(second, second.rect(), kGreen);
    QVERIFY2(QRect(98, 297, 1005, 7).contains(drawn),
             qPrintable(evidence.Keep(second, QStringLiteral("second"))));
    const QImage first = Screen(0);
    QCOMPARE(ProgramUnderTest::CountColor(first, QRect(0, 290, 1024, 20), kGreen), 0);
    // Snow gathers on it.
    QImage gathered;
    QVERIFY2(Eventually(
                 [&] {
                     gathered = Screen(1);
                     return ProgramUnderTest::CountColor(gathered, QRect(100, 280, 1001, 17),
                                                         kWhite) > 5;
                 },
                 20000),
             qPrintable(evidence.Keep(gathered, QStringLiteral("gathered"))));
}

void TstX11TwoScreens::snapshotHoldsTheWholeDesktop() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsOnBothScreens(), 10000);
    QTest::qWait(1000);
    const QImage first = Screen(0);
    const QImage second = Screen(1);
    QVERIFY(ProgramUnderTest::Click(kSaveLabel));
    QVERIFY(ProgramUnderTest::WaitForWindow(QStringLiteral("提示"), 10000));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QTRY_COMPARE_WITH_TIMEOUT(program.Snapshots().size(), 1, 5000);
    const QImage saved =
        QImage(program.FilePath(program.Snapshots().first())).convertToFormat(QImage::Format_RGB32);

    // The screens' bounding box, each screen where it lies, black where no screen is.
    QCOMPARE(saved.size(), QSize(2304, 1024));
    const QImage savedFirst = saved.copy(kFirst);
    const QImage savedSecond = saved.copy(kSecond);
    const QString seen = evidence.Keep(saved, QStringLiteral("saved"));
    QCOMPARE(Lit(saved.copy(QRect(0, 768, 1024, 256))), 0);
    QVERIFY2(ProgramUnderTest::CountColor(savedFirst, QRect(0, 0, 100, kMenuBarHeight), kRed) > 20,
             qPrintable(seen));
    QCOMPARE(ProgramUnderTest::CountColor(savedSecond, savedSecond.rect(), kRed), 0);
    // Without the snow, each part is what its screen showed: the menu bar, the greeting and
    // the ground picture on the first, the ground picture on the second.
    const auto apart = [](const QImage& a, const QImage& b) {
        return ProgramUnderTest::Differences(ProgramUnderTest::WithoutSnow(a),
                                             ProgramUnderTest::WithoutSnow(b), a.rect());
    };
    QVERIFY2(apart(savedFirst, first) < 1024 * 768 / 100, qPrintable(seen));
    QVERIFY2(apart(savedSecond, second) < 1280 * 1024 / 100, qPrintable(seen));
    QVERIFY2(Lit(ProgramUnderTest::WithoutSnow(savedSecond)) > 2000, qPrintable(seen));
}

void TstX11TwoScreens::exitLeavesNoWindow_data() {
    QTest::addColumn<bool>("closeRequest");
    QTest::newRow("退出") << false;
    QTest::newRow("close request") << true;
}

void TstX11TwoScreens::exitLeavesNoWindow() {
    QFETCH(bool, closeRequest);
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_VERIFY_WITH_TIMEOUT(ShowsOnBothScreens(), 10000);
    QTest::qWait(700);
    QVERIFY(closeRequest ? ProgramUnderTest::RequestClose() : ProgramUnderTest::Click(kExitLabel));
    QVERIFY(program.WaitForExit(10000));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kShow, 5000));
}

void TstX11TwoScreens::settingsDialogOpensInTheMiddleOfTheFirstScreen() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::Click(kSetLabel));
    QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000));

    // Its client area's middle is the screen's middle, but for the title bar above it, which
    // may push the client area down by the bar's height.
    QRect dialog;
    QList<int> frame;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = ProgramUnderTest::WindowGeometry(kDialogTitle),
         frame = FrameExtents(kDialogTitle), frame.size() == 4 && dialog.size() == kDialogClient),
        10000);
    const QPointF offset = QRectF(dialog).center() - QRectF(kFirst).center();
    const QString seen = QStringLiteral("client area (%1,%2 %3x%4), frame %5/%6/%7/%8")
                             .arg(dialog.x())
                             .arg(dialog.y())
                             .arg(dialog.width())
                             .arg(dialog.height())
                             .arg(frame[0])
                             .arg(frame[1])
                             .arg(frame[2])
                             .arg(frame[3]);
    QVERIFY2(kFirst.contains(dialog.adjusted(-frame[0], -frame[2], frame[1], frame[3])),
             qPrintable(seen));
    QVERIFY2(std::abs(offset.x()) <= 4 + std::max(frame[0], frame[1]), qPrintable(seen));
    QVERIFY2(offset.y() >= -4 && offset.y() <= 4 + frame[2], qPrintable(seen));
}

namespace {
bool Xrandr(const QStringList& args) {
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), args);
    return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
}

// What the screen at that place shows now; null when there is none.
QImage ScreenAt(const QRect& place) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == place) {
            return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    return {};
}
}  // namespace

// Qt follows RandR monitors taken away and added while a program runs: the second screen's window
// goes with its monitor, the first screen's show goes on, and a monitor added again gets a show of
// its own within a second.
void TstX11TwoScreens::secondScreenGoesAndComesBack() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(Eventually(ShowsOnBothScreens, 10000));
    const QString monitor = QStringLiteral("%1/%2x%3/%4+%5+0")
                                .arg(kSecond.width())
                                .arg(kSecond.width() * 254 / 960)
                                .arg(kSecond.height())
                                .arg(kSecond.height() * 254 / 960)
                                .arg(kSecond.x());
    QVERIFY(Xrandr({QStringLiteral("--delmonitor"), QStringLiteral("monitor1")}));
    const auto restore = qScopeGuard([&] {
        if (QGuiApplication::screens().size() < 2) {
            Xrandr({QStringLiteral("--setmonitor"), QStringLiteral("monitor1"), monitor,
                    QStringLiteral("none")});
            Eventually([] { return QGuiApplication::screens().size() == 2; }, 5000);
        }
    });
    QVERIFY(Eventually(
        [] { return ProgramUnderTest::WindowGeometries(kShow) == QList<QRect>{kFirst}; }, 5000));
    QCOMPARE(program.Process().state(), QProcess::Running);
    const QImage first = Screen(0);
    QVERIFY(Eventually(
        [&] { return ProgramUnderTest::Differences(first, Screen(0), Sky(kFirst.size())) > 50; },
        5000));

    QVERIFY(Xrandr({QStringLiteral("--setmonitor"), QStringLiteral("monitor1"), monitor,
                    QStringLiteral("none")}));
    // Within a second, and the polling of xdotool on top.
    QElapsedTimer back;
    back.start();
    QVERIFY(Eventually(ShowsOnBothScreens, 5000));
    QVERIFY2(back.elapsed() < 2000, qPrintable(QString::number(back.elapsed())));
    QImage second;
    QVERIFY2(Eventually(
                 [&] {
                     second = ScreenAt(kSecond);
                     return !second.isNull() &&
                            ProgramUnderTest::CountColor(second, Sky(kSecond.size()), kWhite) > 50;
                 },
                 10000),
             qPrintable(evidence.Keep(second, QStringLiteral("back"))));
    // The screen that came back has a scene of its own, without the menu bar.
    QCOMPARE(ProgramUnderTest::CountColor(second, second.rect(), kRed), 0);
}

QTEST_MAIN(TstX11TwoScreens)
#include "tst_x11_two_screens.moc"
