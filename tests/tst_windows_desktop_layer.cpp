// The real Windows program over a desktop (driftmere.exe --desktop) under Wine on a private X
// server, over a wallpaper in the root and a plain window of Wine's own
// (tests/support/plain_window.cpp): the wallpaper and the window keep their colours beneath the
// layer, its flakes move, snow settles on the bottom edge and on the window's top, a click
// reaches the window, and --quit ends it. With DRIFTMERE_PICOM set the same runs under picom: a
// layer keyed on black needs no compositing manager, so it shows the same with one or without.
// Run by tests/windows.cmake inside tests/support/with_wine.sh, with DRIFTMERE_WINDOWS_APP and
// DRIFTMERE_PLAIN_WINDOW set.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
constexpr QRgb kWallpaper = 0x2050a0;
constexpr QRgb kRed = 0xc03020;
constexpr QRgb kWhite = 0xffffff;
// The screen (tests/windows.cmake) and the plain window's place on it, down to the bottom edge,
// where the snow that settles there lies over it.
const QRect kScreen(0, 0, 800, 600);
const QRect kWindow(150, 300, 400, 300);
// Above the window, below the top left corner where Wine shows the layer's tray icon in a window
// of its own (no tray runs here).
const QRect kSky(0, 60, 800, 190);
// Snow takes its time to pile up, and Wine its time to start a program.
constexpr int kSnowMs = 40000;
constexpr int kStartMs = 30000;

QString Percent(double share) {
    return QString::number(share * 100, 'f', 2) + u'%';
}

// A path as a Windows program names it: Wine shows the Linux root as drive Z:.
QString WindowsPath(const QString& linuxPath) {
    QString path = QStringLiteral("Z:") + linuxPath;
    return path.replace(u'/', u'\\');
}
}  // namespace

class TstWindowsDesktopLayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void showsTheDesktopThrough();
    void snowSettlesOnTheBottomAndTheWindowTop();
    void clickReachesTheWindowBeneath();
    void quitEndsTheLayer();
    void cleanup() { evidence_.Settle(); }
    void cleanupTestCase();

  private:
    // The plain window's output so far, a line each.
    QStringList WindowLines();

    QProcess picom_;
    // The plain window, run from a folder that Wine's user can reach.
    std::unique_ptr<QTemporaryDir> windowFolder_;
    QProcess window_;
    QByteArray windowOutput_;
    std::unique_ptr<ProgramUnderTest> program_;
    Evidence evidence_;
};

QStringList TstWindowsDesktopLayer::WindowLines() {
    windowOutput_ += window_.readAllStandardOutput();
    QStringList lines = QString::fromLatin1(windowOutput_).remove(u'\r').split(u'\n');
    lines.removeAll(QString());
    return lines;
}

void TstWindowsDesktopLayer::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    x11_desktop::SetWallpaper(kWallpaper);
    if (qEnvironmentVariableIsSet("DRIFTMERE_PICOM")) {
        QVERIFY(x11_desktop::StartPicom(picom_));
    } else {
        QVERIFY(!x11_desktop::CompositorOwnsScreen());
    }

    windowFolder_ = std::make_unique<QTemporaryDir>(qEnvironmentVariable("DRIFTMERE_WINE_HOME") +
                                                    QStringLiteral("/window-XXXXXX"));
    QVERIFY(windowFolder_->isValid());
    QFile::setPermissions(windowFolder_->path(), QFile::permissions(windowFolder_->path()) |
                                                     QFile::ReadOther | QFile::ExeOther);
    const QString exe = windowFolder_->filePath(QStringLiteral("plain_window.exe"));
    QVERIFY(QFile::copy(qEnvironmentVariable("DRIFTMERE_PLAIN_WINDOW"), exe));
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ReadOther | QFile::ExeOther);
    window_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window_.start(
        qEnvironmentVariable("DRIFTMERE_WINE"),
        {exe, QString::number(kWindow.x()), QString::number(kWindow.y()),
         QString::number(kWindow.width()), QString::number(kWindow.height()),
         QString::number(kRed, 16), WindowsPath(windowFolder_->filePath(QStringLiteral("STOP")))});
    QVERIFY(window_.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(WindowLines().contains(QStringLiteral("shown")), kStartMs);
    // The desktop before the layer: the wallpaper around the window in its own colour.
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, kWindow, kRed) ==
                       kWindow.width() * kWindow.height() &&
                   ProgramUnderTest::ColorShare(s, kSky, kWallpaper) == 1.0;
        },
        10000));
}

void TstWindowsDesktopLayer::showsTheDesktopThrough() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->SetArguments({"--desktop"});
    QVERIFY(program_->Start(false, {"DRIFTMERE_REPORT_PRESENTATION=1"}));
    // Flakes over the wallpaper, moving; between them the wallpaper and the window keep their
    // colours, and the layer's black shows nowhere.
    const QRect inside(kWindow.left() + 10, kWindow.top() + 40, kWindow.width() - 20, 100);
    QImage previous;
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage& s) {
                     const bool moving = !previous.isNull() &&
                                         ProgramUnderTest::Differences(previous, s, kSky) > 10 &&
                                         ProgramUnderTest::CountColor(s, kSky, kWhite) >= 10;
                     previous = s;
                     return moving;
                 },
                 kStartMs),
             "no flakes moving over the desktop");
    const QImage s = ProgramUnderTest::GrabScreen();
    QVERIFY2(ProgramUnderTest::ColorShare(s, kSky, kWallpaper) > 0.97,
             qPrintable(Percent(ProgramUnderTest::ColorShare(s, kSky, kWallpaper))));
    QVERIFY2(ProgramUnderTest::ColorShare(s, inside, kRed) > 0.97,
             qPrintable(Percent(ProgramUnderTest::ColorShare(s, inside, kRed))));
    QCOMPARE(ProgramUnderTest::CountColor(s, kScreen, 0x000000), 0);
    QCOMPARE(program_->Process().state(), QProcess::Running);
}

void TstWindowsDesktopLayer::snowSettlesOnTheBottomAndTheWindowTop() {
    QVERIFY(program_);
    const QRect bottom(0, kScreen.bottom(), kScreen.width(), 1);
    // The row just above the window, over its width less the corners.
    const QRect top = ProgramUnderTest::RowAbove(kWindow);
    int onBottom = 0;
    int onTop = 0;
    const bool settled = ProgramUnderTest::ScreenBecomes(
        [&](const QImage& s) {
            onBottom = ProgramUnderTest::CountColor(s, bottom, kWhite);
            onTop = ProgramUnderTest::CountColor(s, top, kWhite);
            return onBottom >= 20 && onTop >= 10;
        },
        kSnowMs);
    QVERIFY2(settled, qPrintable(QStringLiteral("snow on the bottom edge: %1 pixels, on the "
                                                "window's top: %2 (%3)")
                                     .arg(onBottom)
                                     .arg(onTop)
                                     .arg(evidence_.Keep(ProgramUnderTest::GrabScreen(),
                                                         QStringLiteral("snow")))));
    // Nothing rests on the window's own top row: it keeps its colour.
    QCOMPARE(
        ProgramUnderTest::CountColor(ProgramUnderTest::GrabScreen(), top.translated(0, 1), kRed),
        top.width());
}

void TstWindowsDesktopLayer::clickReachesTheWindowBeneath() {
    QVERIFY(program_);
    // Where the layer shows nothing, and on the settled snow over the window's bottom, which the
    // layer draws: X delivers a click there to the layer's window, and Wine must pass it on.
    const QRect pile(kWindow.left() + 10, kScreen.bottom(), kWindow.width() - 20, 1);
    const QImage s = ProgramUnderTest::GrabScreen();
    const QRect white = ProgramUnderTest::ColorBounds(s, pile, kWhite);
    QVERIFY2(!white.isEmpty(), "no snow over the window's bottom");
    for (const QPoint& at : {kWindow.center(), white.topLeft()}) {
        WindowLines();
        windowOutput_.clear();
        QVERIFY(ProgramUnderTest::Click(at));
        const QString press =
            QStringLiteral("press %1 %2").arg(at.x() - kWindow.x()).arg(at.y() - kWindow.y());
        QTRY_COMPARE_WITH_TIMEOUT(WindowLines(), QStringList{press}, 5000);
    }
}

void TstWindowsDesktopLayer::quitEndsTheLayer() {
    QVERIFY(program_);
    QCOMPARE(program_->RunAgain({"--quit"}, 20000), 0);
    QVERIFY(program_->WaitForExit(10000));
    QCOMPARE(program_->Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_->Process().exitCode(), 0);
    // Its snow goes with it: the desktop as it was.
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::ColorShare(s, kSky, kWallpaper) == 1.0 &&
                   ProgramUnderTest::CountColor(s, kWindow, kRed) ==
                       kWindow.width() * kWindow.height();
        },
        5000));
}

void TstWindowsDesktopLayer::cleanupTestCase() {
    program_.reset();
    if (windowFolder_) {
        QFile stop(windowFolder_->filePath(QStringLiteral("STOP")));
        stop.open(QIODevice::WriteOnly);
        stop.close();
        if (!window_.waitForFinished(5000)) {
            window_.kill();
            window_.waitForFinished();
        }
    }
    if (picom_.state() != QProcess::NotRunning) {
        x11_desktop::StopPicom(picom_);
    }
}

QTEST_MAIN(TstWindowsDesktopLayer)
#include "tst_windows_desktop_layer.moc"
