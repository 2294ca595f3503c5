// The settings dialog in the real program on an X server: "参数设置" opens it over a frozen
// scene, "设置" writes the lines to config.ini, "关闭" brings the scene and its ground picture
// back.
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kBlack = 0x000000u;
constexpr QRgb kWhite = 0xffffffu;
const QString kDialogTitle = QStringLiteral("参数设置");
const QString kMessageTitle = QStringLiteral("提示");
// The menu bar runs along the top; its clock goes on ticking while the dialog is open.
constexpr int kMenuBarHeight = 27;
const QPoint kSetLabel(299 + 33, 6 + 9);
const QPoint kClearLabel(58 + 33, 6 + 9);
// Centres of controls, relative to the dialog's client area (frame position plus control).
const QPoint kTxtWord1(6 + 88 + 106, 9 + 15 + 9);
const QPoint kCmdOK(6 + 174 + 29, 9 + 72 + 10);
const QPoint kCmdCancel(6 + 242 + 29, 9 + 72 + 10);

// Pixels that differ between two screens, outside the given rectangles.
int Differences(const QImage& a, const QImage& b, const QList<QRect>& ignored) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool skip = std::any_of(ignored.begin(), ignored.end(),
                                          [x, y](const QRect& r) { return r.contains(x, y); });
            count += !skip && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// The ground picture's coloured pixels (neither black, nor white like snow) in a screen.
QList<QPoint> PicturePixels(const QImage& screen, const QRect& band) {
    QList<QPoint> points;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb c = screen.pixel(x, y) & 0xffffffu;
            if (c != kBlack && c != kWhite) {
                points << QPoint(x, y);
            }
        }
    }
    return points;
}

int Matching(const QImage& screen, const QImage& reference, const QList<QPoint>& points) {
    return static_cast<int>(std::count_if(points.begin(), points.end(), [&](const QPoint& p) {
        return screen.pixel(p) == reference.pixel(p);
    }));
}

// Opens the dialog from the menu bar and returns its place on the screen.
QRect OpenDialog() {
    if (!ProgramUnderTest::Click(kSetLabel) ||
        !ProgramUnderTest::WaitForWindow(kDialogTitle, 10000)) {
        return {};
    }
    return ProgramUnderTest::WindowGeometry(kDialogTitle);
}

// Types a line into txtWord1 in place of its text and presses "设置"; true once the message box
// that answers it has come and been closed.
bool SaveFirstLine(const QRect& dialog, const QString& line) {
    if (!ProgramUnderTest::Click(dialog.topLeft() + kTxtWord1) ||
        !ProgramUnderTest::Key(QStringLiteral("ctrl+a")) || !ProgramUnderTest::Type(line) ||
        !ProgramUnderTest::Click(dialog.topLeft() + kCmdOK)) {
        qWarning("xdotool failed");
        return false;
    }
    return ProgramUnderTest::CloseMessageBox();
}
}  // namespace

class TstX11Settings : public QObject {
    Q_OBJECT
  private slots:
    void dialogFreezesTheSceneSavesAndRepaintsTheGround();
    void unwritableFolderKeepsTheFile();
};

void TstX11Settings::dialogFreezesTheSceneSavesAndRepaintsTheGround() {
    ProgramUnderTest program;
    const QByteArray shipped = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(shipped.contains("text2="));
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());

    // The ground picture along the bottom edge: snowtemp.bmp is 1024 x 199 and its box 4 pixels
    // larger each way.
    const QImage start = ProgramUnderTest::GrabScreen();
    QCOMPARE(start.size(), QSize(1024, 768));
    const QRect band(0, 768 - 203, 1024, 203);
    const QList<QPoint> picture = PicturePixels(start, band);
    QVERIFY2(picture.size() > 1000, qPrintable(QString::number(picture.size())));

    // Clear the screen: the picture goes, and comes back only with the next activation.
    QVERIFY(ProgramUnderTest::Click(kClearLabel));
    QVERIFY(Eventually(
        [&] {
            return Matching(ProgramUnderTest::GrabScreen(), start, picture) < picture.size() / 20;
        },
        5000));

    // Snow moves while the dialog is closed...
    const QList<QRect> menuBar{QRect(0, 0, 1024, kMenuBarHeight)};
    const QImage moving1 = ProgramUnderTest::GrabScreen();
    QTRY_VERIFY_WITH_TIMEOUT(Differences(moving1, ProgramUnderTest::GrabScreen(), menuBar) > 50,
                             5000);

    // ...and stands still while it is open, centred on the screen.
    const QRect dialog = OpenDialog();
    QCOMPARE(dialog.size(), QSize(332, 240));
    QVERIFY2(std::abs(dialog.center().x() - 512) <= 1 && std::abs(dialog.center().y() - 384) <= 1,
             qPrintable(QStringLiteral("dialog at %1,%2").arg(dialog.x()).arg(dialog.y())));
    QTest::qWait(300);
    const QList<QRect> ignored{menuBar[0], dialog};
    const QImage frozen1 = ProgramUnderTest::GrabScreen();
    // The main window takes no input: a stroke beside the dialog draws nothing.
    QVERIFY(ProgramUnderTest::Stroke({QPoint(40, 300), QPoint(150, 300), QPoint(300, 300)}));
    QTest::qWait(1000);
    const QImage frozen2 = ProgramUnderTest::GrabScreen();
    QCOMPARE(Differences(frozen1, frozen2, ignored), 0);

    // "设置" writes the typed line and keeps the dialog open; the second line stays as it was.
    const QString line = QStringLiteral("Snow on the hills 2");
    QVERIFY(SaveFirstLine(dialog, line));
    QVERIFY(!ProgramUnderTest::WindowGeometry(kDialogTitle).isEmpty());
    const QByteArray saved = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY2(saved.contains("text1=" + line.toLatin1() + "\r\n"), saved.constData());
    QVERIFY(saved.endsWith(shipped.mid(shipped.indexOf("text2="))));

    // "关闭" closes it; the main window, active again, paints its ground picture afresh, and the
    // snow moves on.
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kDialogTitle, 10000));
    QVERIFY(Eventually(
        [&] {
            return Matching(ProgramUnderTest::GrabScreen(), start, picture) >
                   picture.size() * 19 / 20;
        },
        5000));
    const QImage after1 = ProgramUnderTest::GrabScreen();
    QTRY_VERIFY_WITH_TIMEOUT(Differences(after1, ProgramUnderTest::GrabScreen(), menuBar) > 50,
                             5000);
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11Settings::unwritableFolderKeepsTheFile() {
    // Run as nobody from a folder that only root may write: the save cannot reach the disk.
    ProgramUnderTest program;
    const QByteArray shipped = program.ReadFile(QStringLiteral("config.ini"));
    program.MakeFolderReadOnlyForProgram();
    program.SetRunAsNobody(true);
    QVERIFY(program.Start());
    const QRect dialog = OpenDialog();
    QVERIFY(!dialog.isEmpty());
    QVERIFY(SaveFirstLine(dialog, QStringLiteral("not saved")));
    QCOMPARE(program.ReadFile(QStringLiteral("config.ini")), shipped);
    QVERIFY(!ProgramUnderTest::WindowGeometry(kDialogTitle).isEmpty());
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kDialogTitle, 10000));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

QTEST_MAIN(TstX11Settings)
#include "tst_x11_settings.moc"
