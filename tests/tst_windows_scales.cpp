// The Windows program under Wine on a 1920x1080 screen at the pixel densities Windows users set
// (LogPixels 120, 144, 192 and 240: 125 %, 150 %, 200 % and 250 %). As on X11, every flake is the
// same square of screen pixels, the whole scale at or below the desktop's; the menu bar and the
// settings dialog follow the desktop's scale, and a click on a label at its place on the screen
// reaches it. Run by tests/windows.cmake inside tests/support/with_wine.sh, with
// DRIFTMERE_WINDOWS_APP set.
#include <QProcess>
#include <QtTest>

#include "support/program_harness.h"
#include "support/scale_checks.h"

class TstWindowsScales : public QObject {
    Q_OBJECT
  private slots:
    void uniformFlakesAndTheMenuAtTheDesktopsScale_data();
    void uniformFlakesAndTheMenuAtTheDesktopsScale();
};

void TstWindowsScales::uniformFlakesAndTheMenuAtTheDesktopsScale_data() {
    QTest::addColumn<int>("logPixels");
    QTest::addColumn<QString>("presentation");
    // GDI straight from the surface wherever the surface's pixels fall on whole screen pixels;
    // at 250 % the view's place need not, and Qt's window buffer shows the blocks.
    QTest::newRow("125%") << 120 << QStringLiteral("gdi-direct");
    QTest::newRow("150%") << 144 << QStringLiteral("gdi-direct");
    QTest::newRow("200%") << 192 << QStringLiteral("gdi-direct");
    QTest::newRow("250%") << 240 << QStringLiteral("window-buffer");
}

void TstWindowsScales::uniformFlakesAndTheMenuAtTheDesktopsScale() {
    QFETCH(int, logPixels);
    QFETCH(QString, presentation);
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    // The user's pixel density, as the display settings keep it; each program reads it at start.
    QProcess reg;
    reg.start(qEnvironmentVariable("DRIFTMERE_WINE"),
              {QStringLiteral("reg"), QStringLiteral("add"),
               QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("/v"),
               QStringLiteral("LogPixels"), QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
               QStringLiteral("/d"), QString::number(logPixels), QStringLiteral("/f")});
    QVERIFY(reg.waitForFinished(60000));
    QCOMPARE(reg.exitCode(), 0);

    ProgramUnderTest program;
    program.MakeFolderWritableForProgram();
    program.CaptureErrors();
    QVERIFY(program.Start(true, {QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")}));
    scale_checks::CheckShowAtScale(program, logPixels / 96.0, presentation);
}

QTEST_MAIN(TstWindowsScales)
#include "tst_windows_scales.moc"
