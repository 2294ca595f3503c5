// The real program on an X server: snow falls and settles, the pen draws, the close box ends it.
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;

// Polls the screen until the predicate holds or the time is up.
template <typename Pred>
bool ScreenBecomes(Pred pred, int msecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        if (pred(ProgramUnderTest::GrabScreen())) {
            return true;
        }
        QTest::qWait(250);
    }
    return false;
}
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
    QVERIFY(ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, QRect(0, 767, 1024, 1), kWhite) >= 3;
        },
        20000));

    // A green stroke above the greeting gets snow on top of it.
    QList<QPoint> stroke;
    for (int x = 100; x <= 900; x += 50) {
        stroke << QPoint(x, 200);
    }
    QVERIFY(ProgramUnderTest::Stroke(stroke));
    QVERIFY(ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, QRect(110, 200, 780, 1), kGreen) > 700;
        },
        5000));
    QVERIFY(ScreenBecomes(
        [](const QImage& s) {
            return ProgramUnderTest::CountColor(s, QRect(100, 196, 800, 2), kWhite) >= 3;
        },
        20000));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11Snow::closeRequestEndsWithZero() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTest::qWait(1500);  // the snowfall is running by now
    QVERIFY(ProgramUnderTest::RequestClose());
    QVERIFY(program.WaitForExit(10000));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
}

QTEST_MAIN(TstX11Snow)
#include "tst_x11_snow.moc"
