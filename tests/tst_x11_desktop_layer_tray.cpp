// The layer's tray icon on a real tray (trayer, XEmbed) under openbox and picom: its menu opens on
// the icon, switches the ground picture on (shown along the bottom edge and remembered in
// config.ini) and ends the layer.
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
constexpr QRgb kWallpaper = 0x2050a0;

// The program's windows that are shown, with their places on the screen, the icon in the tray's
// window among them (which xdotool's search does not reach).
QList<QRect> ProgramWindows() {
    QList<QRect> places;
    QProcess tree;
    tree.start("xwininfo", {"-root", "-tree"});
    tree.waitForFinished(5000);
    static const QRegularExpression line(
        QStringLiteral(R"((0x[0-9a-f]+) "driftmere": \("driftmere" "driftmere"\)\s+(\d+)x(\d+))"
                       R"(\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))"));
    const QString text = QString::fromLatin1(tree.readAllStandardOutput());
    for (auto match = line.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        QProcess info;
        info.start("xwininfo", {"-id", m.captured(1)});
        info.waitForFinished(5000);
        if (info.readAllStandardOutput().contains("IsViewable")) {
            places << QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                            m.captured(3).toInt());
        }
    }
    return places;
}

// The icon in the tray: a small window of the program's at the top edge.
QRect Icon() {
    for (const QRect& place : ProgramWindows()) {
        if (place.width() <= 48 && place.height() <= 48 && place.top() < 24) {
            return place;
        }
    }
    return {};
}

bool MenuShown() {
    const QList<QRect> places = ProgramWindows();
    return std::any_of(places.begin(), places.end(),
                       [](const QRect& p) { return p.width() > 80 && p.height() > 80; });
}

// Opens the icon's menu with the right button; true once it shows. A click that comes while the
// last menu is still closing is given again.
bool OpenMenu() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        [[maybe_unused]] const bool closed = QTest::qWaitFor([] { return !MenuShown(); }, 2000);
        const QRect icon = Icon();
        if (icon.isEmpty() || !ProgramUnderTest::Click(icon.center(), 3)) {
            return false;
        }
        if (QTest::qWaitFor(MenuShown, 3000)) {
            return true;
        }
    }
    return false;
}
}  // namespace

class TstX11DesktopLayerTray : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void groundFromTheTray();
    void quitFromTheTray();
    void cleanupTestCase();

  private:
    QProcess tray_;
    QProcess picom_;
    ProgramUnderTest program_;
};

void TstX11DesktopLayerTray::initTestCase() {
    x11_desktop::SetWallpaper(kWallpaper);
    tray_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                           "120", "--height", "24", "--SetDockType", "true"});
    QVERIFY(tray_.waitForStarted());
    QVERIFY(x11_desktop::StartPicom(picom_));
    program_.SetArguments({"--desktop"});
    QVERIFY(program_.Start(true));
    QTRY_VERIFY_WITH_TIMEOUT(!Icon().isEmpty(), 10000);
}

void TstX11DesktopLayerTray::groundFromTheTray() {
    const QRect bottom(0, 400, 800, 200);
    // Off at first: the wallpaper along the bottom, but for the snow on it.
    const int before =
        ProgramUnderTest::CountColor(ProgramUnderTest::GrabScreen(), bottom, kWallpaper);
    QVERIFY(before > 800 * 190);
    QVERIFY(OpenMenu());
    // The first entry: "显示地面画面".
    QVERIFY(ProgramUnderTest::Key("Down"));
    QVERIFY(ProgramUnderTest::Key("Return"));
    QTRY_VERIFY(program_.ReadFile("config.ini").contains("desktopground=1"));
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [&](const QImage& s) {
            // The picture's lines over the wallpaper; its black shows the wallpaper.
            return ProgramUnderTest::CountColor(s, bottom, kWallpaper) < before - 2000;
        },
        5000));
}

void TstX11DesktopLayerTray::quitFromTheTray() {
    QVERIFY(OpenMenu());
    // The last entry: "退出".
    QVERIFY(ProgramUnderTest::Key("Up"));
    QVERIFY(ProgramUnderTest::Key("Return"));
    QVERIFY(program_.WaitForExit(5000));
    QCOMPARE(program_.Process().exitCode(), 0);
}

void TstX11DesktopLayerTray::cleanupTestCase() {
    program_.Kill();
    x11_desktop::StopPicom(picom_);
    tray_.terminate();
    tray_.waitForFinished(5000);
}

QTEST_MAIN(TstX11DesktopLayerTray)
#include "tst_x11_desktop_layer_tray.moc"
