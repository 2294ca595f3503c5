// The real program on a 1920x1080 X screen at the desktop scales users choose (QT_SCALE_FACTOR
// 1.25, 1.5, 2 and 2.5). The scene takes the whole scale at or below the desktop's, so every flake
// is the same square of screen pixels (1x1 at 125 % and 150 %, 2x2 at 200 % and 250 %), shown the
// direct way up to 200 %; the menu bar and the settings dialog follow the desktop's scale, and a
// click on a label at its place on the screen reaches it.
#include <QtTest>

#include "support/program_harness.h"
#include "support/scale_checks.h"

class TstX11Scales : public QObject {
    Q_OBJECT
  private slots:
    void uniformFlakesAndTheMenuAtTheDesktopsScale_data();
    void uniformFlakesAndTheMenuAtTheDesktopsScale();
};

void TstX11Scales::uniformFlakesAndTheMenuAtTheDesktopsScale_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("presentation");
    const QString direct = QStringLiteral("x11-direct");
    QTest::newRow("125%") << QStringLiteral("1.25") << direct;
    QTest::newRow("150%") << QStringLiteral("1.5") << direct;
    QTest::newRow("200%") << QStringLiteral("2") << direct;
    // Blocks of 2 at 250 %: the view's place need not fall on whole blocks, so Qt's window buffer
    // shows them.
    QTest::newRow("250%") << QStringLiteral("2.5") << QStringLiteral("window-buffer");
}

void TstX11Scales::uniformFlakesAndTheMenuAtTheDesktopsScale() {
    QFETCH(QString, factor);
    QFETCH(QString, presentation);
    ProgramUnderTest program;
    program.CaptureErrors();
    QVERIFY(program.Start(true, {QStringLiteral("QT_SCALE_FACTOR=") + factor,
                                 QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")}));
    scale_checks::CheckShowAtScale(program, factor.toDouble(), presentation);
}

QTEST_MAIN(TstX11Scales)
#include "tst_x11_scales.moc"
