// The Windows program shows its frames through GDI straight from its drawing surface ("gdi-direct")
// and what reaches the screen is exactly the surface: after snow, a stroke, "清除屏幕" and
// "切换画面", the screen as the frames left it is the screen as a repaint of the whole window from
// the surface shows it, pixel for pixel; no stale tile, no flake left behind.
// Run by tests/windows.cmake inside tests/support/with_wine.sh, with DRIFTMERE_WINDOWS_APP and
// DRIFTMERE_REPAINT_WINDOW (the Windows helper tests/support/repaint_window.cpp) set.
#include <QFile>
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kWhite = 0xffffffu;
const QString kDialogTitle = QStringLiteral("参数设置");
const QPoint kClear = QRect(58, 6, 67, 19).center();
const QPoint kSwitch = QRect(135, 6, 67, 19).center();
const QPoint kSetLabel = QRect(299, 6, 67, 19).center();
// The settings dialog's "取消", relative to its client area.
const QPoint kCmdCancel(6 + 242 + 29, 9 + 72 + 10);
// Below the menu bar, whose clock changes on its own.
constexpr int kBelowMenu = 30;
}  // namespace

class TstWindowsPresentation : public QObject {
    Q_OBJECT
  private slots:
    void screenIsTheSurface();

  private:
    // With the snowfall held by the settings dialog: the screen, then the screen after the main
    // window has painted all of itself from the surface. Outside the dialog they must be the same.
    void CompareWithRepaint(ProgramUnderTest& program, const QString& step, Evidence& evidence,
                            QImage* shown);
};

void TstWindowsPresentation::CompareWithRepaint(ProgramUnderTest& program, const QString& step,
                                                Evidence& evidence, QImage* shown) {
    QVERIFY(ProgramUnderTest::Click(kSetLabel));
    QVERIFY2(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000), qPrintable(step));
    // The last frame before the hold reaches the screen.
    QTest::qWait(800);
    const QRect dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
    QVERIFY(!dialog.isEmpty());
    const QImage frames = ProgramUnderTest::GrabScreen();

    QProcess repaint;
    repaint.setProcessChannelMode(QProcess::ForwardedChannels);
    repaint.start(qEnvironmentVariable("DRIFTMERE_WINE"),
                  {program.FilePath(QStringLiteral("repaint_window.exe")), QStringLiteral("Snow")});
    QVERIFY(repaint.waitForFinished(60000));
    QCOMPARE(repaint.exitCode(), 0);
    QTest::qWait(500);
    const QImage repainted = ProgramUnderTest::GrabScreen();

    // Everything below the menu bar but the dialog and its frame.
    const QRect outside = dialog.adjusted(-40, -40, 40, 40);
    QImage a = frames.copy();
    QImage b = repainted.copy();
    for (QImage* image : {&a, &b}) {
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                if (y < kBelowMenu || outside.contains(x, y)) {
                    image->setPixel(x, y, 0);
                }
            }
        }
    }
    const int differences = ProgramUnderTest::Differences(a, b, a.rect());
    if (differences != 0) {
        evidence.Keep(frames, step + QStringLiteral("-frames"));
        evidence.Keep(repainted, step + QStringLiteral("-repainted"));
    }
    QVERIFY2(differences == 0,
             qPrintable(QStringLiteral("%1: %2 pixels differ from the surface; %3")
                            .arg(step)
                            .arg(differences)
                            .arg(ProgramUnderTest::Mismatch(a, b))));
    *shown = b;

    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kDialogTitle, 10000));
}

void TstWindowsPresentation::screenIsTheSurface() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    Evidence evidence;
    ProgramUnderTest program;
    program.MakeFolderWritableForProgram();
    QFile helper(qEnvironmentVariable("DRIFTMERE_REPAINT_WINDOW"));
    QVERIFY2(helper.open(QIODevice::ReadOnly), "DRIFTMERE_REPAINT_WINDOW names no file");
    program.WriteFile(QStringLiteral("repaint_window.exe"), helper.readAll());
    program.CaptureErrors();
    QVERIFY(program.Start(true, {QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")}));
    QTRY_VERIFY_WITH_TIMEOUT(
        program.Errors().contains(QStringLiteral("driftmere: presentation: gdi-direct")), 10000);

    // Snow, with a stroke drawn into it.
    QTest::qWait(3000);
    QVERIFY(ProgramUnderTest::Stroke({{300, 200}, {400, 210}, {500, 220}, {600, 230}}));
    QTest::qWait(1000);
    QImage shown;
    CompareWithRepaint(program, QStringLiteral("snow and a stroke"), evidence, &shown);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(ProgramUnderTest::CountColor(shown, QRect(0, 100, 1024, 400), kWhite) > 100);
    QVERIFY(ProgramUnderTest::CountColor(shown, QRect(280, 180, 340, 70), kGreen) > 100);

    // "清除屏幕": the stroke and the settled snow go; the snowfall goes on.
    QVERIFY(ProgramUnderTest::Click(kClear));
    QTest::qWait(1500);
    CompareWithRepaint(program, QStringLiteral("cleared"), evidence, &shown);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ProgramUnderTest::CountColor(shown, QRect(280, 180, 340, 70), kGreen), 0);

    // "切换画面": the other ground picture.
    QVERIFY(ProgramUnderTest::Click(kSwitch));
    QTest::qWait(1500);
    CompareWithRepaint(program, QStringLiteral("switched"), evidence, &shown);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(program.Process().state(), QProcess::Running);
}

QTEST_MAIN(TstWindowsPresentation)
#include "tst_windows_presentation.moc"
