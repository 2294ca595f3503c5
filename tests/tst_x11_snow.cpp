// The real program on an X server: snow falls and settles, the pen draws, the close box ends it.
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kWhite = 0xffffffu;

}  // namespace

class TstX11Snow : public QObject {
    Q_OBJECT
  private slots:
    void snowSettlesOnBottomRowAndOnAStroke();
    void closeRequestEndsWithZero();
};

void TstX11Snow::snowSettlesOnBottomRowAndOnAStroke() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    const QImage first = ProgramUnderTest::GrabScreen();
    QCOMPARE(first.size(), QSize(1024, 768));

    // Snow piles up from the bottom edge.
    QVERIFY(ProgramUnderTest::ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, QRect(0, 767, 1024, 1), kWhite) >= 3;
        },
        20000));

    // A green stroke above the greeting gets snow on top of it.
    QString failure;
    QVERIFY2(ProgramUnderTest::StrokeGathersSnow(&failure), qPrintable(failure));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11Snow::closeRequestEndsWithZero() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    QVERIFY(ProgramUnderTest::RequestClose());
    QVERIFY(program.WaitForExit(10000));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
}

QTEST_MAIN(TstX11Snow)
#include "tst_x11_snow.moc"
