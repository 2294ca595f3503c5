// The snowfall rules on small surfaces with scripted random numbers.
#include <QtTest>

#include "platform/surface/surface.h"
#include "scene/snow_scene.h"
#include "support/fake_port.h"

namespace {
// Runs a scene on small surfaces and checks how flakes fall, wait, slide, settle and respawn, and
// how the pen draws. Each test builds its own surface, random source, port and flake table and
// hands them to a scene, then compares the table, the pixels or the count of numbers drawn. The
// surface doubles as the collision map: a lit pixel blocks a flake, and so does a place outside
// the surface. Moving changes only the records, while the draw pass erases each old place and
// paints the new one, so tests that call the two separately depend on their order.
constexpr int32_t kWhite = 16777215;
using Five = QList<int>;  // X, Y, OldX, OldY, Stall

// Reads the list by position, so it needs all five values in the order X, Y, OldX, OldY, Stall.
Flake MakeFlake(const Five& v) {
    Flake f;
    f.X = static_cast<int16_t>(v[0]);
    f.Y = static_cast<int16_t>(v[1]);
    f.OldX = static_cast<int16_t>(v[2]);
    f.OldY = static_cast<int16_t>(v[3]);
    f.Stall = static_cast<int16_t>(v[4]);
    return f;
}
// The inverse of MakeFlake: one comparison then covers the whole record, and a failure shows all
// five numbers.
Five Fields(const Flake& f) {
    return {f.X, f.Y, f.OldX, f.OldY, f.Stall};
}

// Parks every flake of a table at (0, 0) with nothing to erase.
FlakeTable EmptyTable() {
    return FlakeTable{};
}
}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after, which then runs once per row.
class TstSnowfall : public QObject {
    Q_OBJECT
  private slots:
    void moveRules_data();
    void moveRules();
    void firstFrameErasesOrigin();
    void settledPixelStaysAndOriginIsErased();
    void flakesCanCoincide();
    void clearedSurfaceFreesEveryPixel();
    void smallerSurfaceRespawnsFlakesBelowIt();
    void fullSurfaceKeepsRespawningInRowZero();
    void seedingDrawsXThenYForEveryFlake();
    void penDotAloneStaysWhite_data();
    void penDotAloneStaysWhite();
    void penStrokeIsGreenThreeWideAndRestoresPen();
    void penMoveWithoutPressDrawsNothing();
};

void TstSnowfall::moveRules_data() {
    // The names and types here must match the QFETCH calls in moveRules, and each row streams its
    // values in this order.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<Five>("before");
    QTest::addColumn<QList<double>>("script");
    QTest::addColumn<Five>("after");
    QTest::addColumn<int>("draws");

    // Columns and rows run from 0 to 4. A respawn takes its column from the third number times the
    // width, cut to a whole number: 0.65 * 5 = 3.25 gives column 3.
    const QSize s(5, 5);
    // r1 >= .5 and r2 < .5 drift right; r1 < .5 and r2 >= .5 drift left; otherwise straight.
    QTest::newRow("fall straight") << s << QList<QPoint>{} << Five{2, 1, 0, 0, 0}
                                   << QList<double>{0.5, 0.5} << Five{2, 2, 2, 1, 0} << 2;
    QTest::newRow("fall straight, low numbers")
        << s << QList<QPoint>{} << Five{2, 1, 0, 0, 0} << QList<double>{0.1, 0.2}
        << Five{2, 2, 2, 1, 0} << 2;
    QTest::newRow("drift right") << s << QList<QPoint>{} << Five{2, 1, 0, 0, 0}
                                 << QList<double>{0.7, 0.2} << Five{3, 2, 2, 1, 0} << 2;
    QTest::newRow("drift left") << s << QList<QPoint>{} << Five{2, 1, 0, 0, 0}
                                << QList<double>{0.2, 0.7} << Five{1, 2, 2, 1, 0} << 2;
    QTest::newRow("fall keeps stall") << s << QList<QPoint>{} << Five{2, 1, 0, 0, 6}
                                      << QList<double>{0.5, 0.5} << Five{2, 2, 2, 1, 6} << 2;
    // The old place becomes the current one, (4, 4) to (2, 1), so a later draw pass erases and
    // repaints the flake where it stands. The stall count goes from 3 to 4.
    QTest::newRow("wait") << s << QList<QPoint>{{2, 2}} << Five{2, 1, 4, 4, 3}
                          << QList<double>{0.5, 0.5} << Five{2, 1, 2, 1, 4} << 2;
    // The drift column is tried before any waiting: (3, 2) is free, so the flake moves there and
    // its stall count stays at 3.
    QTest::newRow("blocked below, drift finds a free column")
        << s << QList<QPoint>{{2, 2}} << Five{2, 1, 0, 0, 3} << QList<double>{0.9, 0.0}
        << Five{3, 2, 2, 1, 3} << 2;
    // At a stall count of 10 a blocked flake no longer waits but tries the right diagonal, then
    // the left. A slide resets the count to 0, unlike an ordinary fall.
    QTest::newRow("slide right") << s << QList<QPoint>{{2, 2}} << Five{2, 1, 0, 0, 10}
                                 << QList<double>{0.5, 0.5} << Five{3, 2, 2, 1, 0} << 2;
    QTest::newRow("slide left") << s << QList<QPoint>{{2, 2}, {3, 2}} << Five{2, 1, 0, 0, 10}
                                << QList<double>{0.5, 0.5} << Five{1, 2, 2, 1, 0} << 2;
    // The drift points at column 1, which is taken. Counted from X = 2, the right diagonal is
    // column 3 and free. Counted from the drift column it would be column 2, which is taken, and
    // the flake would end up in column 0 instead.
    QTest::newRow("diagonals use X, not the drift column")
        << s << QList<QPoint>{{1, 2}, {2, 2}} << Five{2, 1, 0, 0, 10} << QList<double>{0.2, 0.7}
        << Five{3, 2, 2, 1, 0} << 2;
    // With both diagonals taken too, the flake starts again in row 0. Its old place becomes (0, 0)
    // rather than (2, 1), so the next draw pass leaves the settled pixel lit. Only this path draws
    // a third number.
    QTest::newRow("settle respawns")
        << s << QList<QPoint>{{1, 2}, {2, 2}, {3, 2}} << Five{2, 1, 3, 3, 10}
        << QList<double>{0.5, 0.5, 0.65} << Five{3, 0, 0, 0, 0} << 3;
    QTest::newRow("bottom row waits") << s << QList<QPoint>{} << Five{2, 4, 0, 0, 0}
                                      << QList<double>{0.5, 0.5} << Five{2, 4, 2, 4, 1} << 2;
    QTest::newRow("bottom row settles at ten")
        << s << QList<QPoint>{} << Five{2, 4, 0, 0, 10} << QList<double>{0.5, 0.5, 0.0}
        << Five{0, 0, 0, 0, 0} << 3;
    // Drifting left from column 0 would give -1. The clamp turns that into a straight fall, not a
    // blocked move.
    QTest::newRow("left edge clamps the drift")
        << s << QList<QPoint>{} << Five{0, 1, 0, 0, 0} << QList<double>{0.2, 0.7}
        << Five{0, 2, 0, 1, 0} << 2;
    QTest::newRow("right edge clamps the drift")
        << s << QList<QPoint>{} << Five{4, 1, 0, 0, 0} << QList<double>{0.7, 0.2}
        << Five{4, 2, 4, 1, 0} << 2;
    QTest::newRow("left edge slides right") << s << QList<QPoint>{{0, 2}} << Five{0, 1, 0, 0, 10}
                                            << QList<double>{0.5, 0.5} << Five{1, 2, 0, 1, 0} << 2;
    // Column -1 lies outside and counts as taken, so no free diagonal is left. 0.99 * 5 = 4.95
    // gives column 4.
    QTest::newRow("left edge settles: outside is taken")
        << s << QList<QPoint>{{0, 2}, {1, 2}} << Five{0, 1, 0, 0, 10}
        << QList<double>{0.5, 0.5, 0.99} << Five{4, 0, 0, 0, 0} << 3;
    QTest::newRow("right edge slides left") << s << QList<QPoint>{{4, 2}} << Five{4, 1, 0, 0, 10}
                                            << QList<double>{0.5, 0.5} << Five{3, 2, 4, 1, 0} << 2;
    // Column 4 drifting right gives 5, which is clamped to 2, the last column of a surface 3 wide.
    // OldX keeps the 4.
    QTest::newRow("flake beyond a narrowed surface is brought back")
        << QSize(3, 5) << QList<QPoint>{} << Five{4, 1, 0, 0, 0} << QList<double>{0.7, 0.2}
        << Five{2, 2, 4, 1, 0} << 2;
    // Row 4 is already below a surface 3 high, so the flake respawns at once although its stall
    // count is 0. Compare the bottom row, where a flake waits first.
    QTest::newRow("flake below a lowered surface respawns")
        << QSize(5, 3) << QList<QPoint>{} << Five{2, 4, 0, 0, 0} << QList<double>{0.5, 0.5, 0.45}
        << Five{2, 0, 0, 0, 0} << 3;
}

void TstSnowfall::moveRules() {
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, taken);
    QFETCH(Five, before);
    QFETCH(QList<double>, script);
    QFETCH(Five, after);
    QFETCH(int, draws);

    Surface surface(size.width(), size.height());
    for (const QPoint& p : taken) {
        // Any colour other than 0 would block a flake just as well.
        surface.PSet(p.x(), p.y(), kWhite);
    }
    ScriptedRandom random;
    for (double r : script) {
        random.Push(r);
    }
    FakePort port;
    FlakeTable flakes = EmptyTable();
    flakes[0] = MakeFlake(before);
    // The scene works on this very table, which is why the result can be read from flakes[0] after
    // the move.
    SnowScene scene(surface, random, port, flakes);

    scene.MoveFlake(0);
    QCOMPARE(Fields(flakes[0]), after);
    // The count catches a rule that draws too many or too few numbers even when the flake lands
    // correctly: 2 for a move or a wait, 3 for a respawn.
    QCOMPARE(random.drawn, draws);
}

void TstSnowfall::firstFrameErasesOrigin() {
    Surface surface(20, 20);
    surface.SetForeColor(kWhite);
    // A green mark at the origin shows whether it gets erased. Every flake still has (0, 0) as its
    // old place.
    surface.PSet(0, 0, 65280);
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    for (int i = 0; i < kFlakeCount; ++i) {
        // Both coordinates stay within 1 to 19, so no flake is painted over the origin and the
        // erased pixel stays visible to the check.
        flakes[i].X = static_cast<int16_t>(1 + i % 19);
        flakes[i].Y = static_cast<int16_t>(1 + (i / 19) % 19);
    }
    SnowScene scene(surface, random, port, flakes);
    scene.DrawPass();
    QCOMPARE(surface.Point(0, 0), 0);
    for (const Flake& f : flakes) {
        QCOMPARE(surface.Point(f.X, f.Y), kWhite);
    }
}

void TstSnowfall::settledPixelStaysAndOriginIsErased() {
    Surface surface(5, 5);
    surface.SetForeColor(kWhite);
    // Two numbers for the move and one for the respawn: 0.5 * 5 = 2.5 gives column 2.
    ScriptedRandom random{0.5, 0.5, 0.5};
    FakePort port;
    FlakeTable flakes = EmptyTable();
    // Flake 0 sits on the bottom row, ready to settle; every other flake rests at (4, 0).
    for (Flake& f : flakes) {
        f = MakeFlake({4, 0, 4, 0, 0});
    }
    flakes[0] = MakeFlake({2, 4, 2, 4, 10});
    SnowScene scene(surface, random, port, flakes);
    // Paints flake 0 at (2, 4) before it settles. MoveFlake paints nothing itself, so without this
    // pass there would be no pixel to stay behind.
    scene.DrawPass();
    scene.MoveFlake(0);
    QCOMPARE(Fields(flakes[0]), (Five{2, 0, 0, 0, 0}));
    surface.PSet(0, 0, 65280);
    scene.DrawPass();
    QCOMPARE(surface.Point(2, 4), kWhite);  // stays for good
    QCOMPARE(surface.Point(0, 0), 0);       // the respawned record erased the origin
    QCOMPARE(surface.Point(2, 0), kWhite);  // and is drawn at its new start
}

void TstSnowfall::flakesCanCoincide() {
    Surface surface(5, 5);
    surface.SetForeColor(kWhite);
    // The first pair drifts flake 0 right from column 1, the second drifts flake 1 left from
    // column 3, so both aim at (2, 1). No draw pass runs between the moves, so the second flake
    // still finds that pixel free.
    ScriptedRandom random{0.7, 0.2, 0.2, 0.7};
    FakePort port;
    FlakeTable flakes = EmptyTable();
    flakes[0] = MakeFlake({1, 0, 0, 0, 0});
    flakes[1] = MakeFlake({3, 0, 0, 0, 0});
    SnowScene scene(surface, random, port, flakes);
    scene.MoveFlake(0);
    scene.MoveFlake(1);
    QCOMPARE(Fields(flakes[0]).mid(0, 2), (Five{2, 1}));
    QCOMPARE(Fields(flakes[1]).mid(0, 2), (Five{2, 1}));
}

void TstSnowfall::clearedSurfaceFreesEveryPixel() {
    Surface surface(5, 5);
    surface.SetForeColor(kWhite);
    // The whole row is filled, so the flake is blocked whichever way it drifts, and the test does
    // not depend on the random numbers.
    for (int x = 0; x < 5; ++x) {
        surface.PSet(x, 3, kWhite);
    }
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    flakes[0] = MakeFlake({2, 2, 0, 0, 0});
    SnowScene scene(surface, random, port, flakes);
    scene.MoveFlake(0);
    QCOMPARE(flakes[0].Y, int16_t(2));  // blocked
    scene.Clear();
    scene.MoveFlake(0);
    QCOMPARE(flakes[0].Y, int16_t(3));  // the cleared row is free again
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(surface.Point(x, y), 0);
        }
    }
}

void TstSnowfall::smallerSurfaceRespawnsFlakesBelowIt() {
    Surface surface(10, 10);
    surface.SetForeColor(kWhite);
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    for (int i = 0; i < kFlakeCount; ++i) {
        // Rows 5 to 9 all lie below the new height of 4, so every flake must respawn.
        flakes[i] = MakeFlake({i % 10, 5 + i % 5, 0, 0, 0});
    }
    SnowScene scene(surface, random, port, flakes);
    // The resize comes after the scene is built: the scene has to use the surface's current size,
    // not one remembered from construction.
    surface.Resize(10, 4);
    scene.MovePass();
    for (const Flake& f : flakes) {
        QVERIFY(f.Y < 4);
        QCOMPARE(f.Y, int16_t(0));
    }
}

void TstSnowfall::fullSurfaceKeepsRespawningInRowZero() {
    Surface surface(8, 6);
    surface.SetBackColor(kWhite);
    surface.Cls();
    surface.SetForeColor(kWhite);
    ClockRandom random(42);
    FakePort port;
    FlakeTable flakes = EmptyTable();
    SnowScene scene(surface, random, port, flakes);
    // All flakes start at (0, 0) above a white row 1. They stay in row 0, so nothing they paint or
    // erase can open that row, and each frame adds exactly 1 to every stall count.
    for (int frame = 0; frame < SnowScene::kStallLimit; ++frame) {
        scene.Frame();
        for (const Flake& f : flakes) {
            QCOMPARE(f.Y, int16_t(0));
            QCOMPARE(f.Stall, int16_t(frame + 1));
        }
    }
    scene.Frame();  // the 11th blocked frame: every flake settles and starts again
    for (const Flake& f : flakes) {
        QCOMPARE(f.Stall, int16_t(0));
        QVERIFY(f.X >= 0 && f.X < 8);
    }
}

void TstSnowfall::seedingDrawsXThenYForEveryFlake() {
    Surface surface(640, 480);
    ScriptedRandom random;
    for (int i = 0; i < kFlakeCount; ++i) {
        // X and Y get different numbers so that a swapped order would show: 0.25 * 640 = 160 and
        // 0.999999 * 480 = 479.99952, cut to 479. The second also shows that a number just under 1
        // stays inside the surface.
        random.Push(0.25);
        random.Push(0.999999);
    }
    FakePort port;
    port.appPath = QStringLiteral("/nonexistent-driftmere-folder");
    FlakeTable flakes = EmptyTable();
    SnowScene scene(surface, random, port, flakes);
    scene.Start(true);
    QCOMPARE(random.drawn, 2 * kFlakeCount);
    for (const Flake& f : flakes) {
        QCOMPARE(Fields(f), (Five{160, 479, 0, 0, 0}));
    }
    QCOMPARE(surface.DrawWidth(), 1);
    QCOMPARE(surface.BackColor(), 0);
    QCOMPARE(surface.ForeColor(), kWhite);
    QCOMPARE(Snow_Module::IniPath, QStringLiteral("/nonexistent-driftmere-folder/config.ini"));
}

void TstSnowfall::penDotAloneStaysWhite_data() {
    QTest::addColumn<QPointF>("at");
    QTest::newRow("whole pixel") << QPointF(10, 7);
    // The position is rounded to the nearest pixel, not cut: 10.25 gives 10 and 6.75 gives 7, the
    // same pixel as the first row.
    QTest::newRow("fractional position") << QPointF(10.25, 6.75);
}

void TstSnowfall::penDotAloneStaysWhite() {
    QFETCH(QPointF, at);
    Surface surface(30, 20);
    surface.SetForeColor(kWhite);
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    SnowScene scene(surface, random, port, flakes);
    scene.StartStroke(static_cast<float>(at.x()), static_cast<float>(at.y()));
    scene.EndStroke();
    int lit = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (surface.Point(x, y) != 0) {
                ++lit;
                QCOMPARE(surface.Point(x, y), kWhite);
                QCOMPARE(QPoint(x, y), QPoint(10, 7));
            }
        }
    }
    QCOMPARE(lit, 1);
    QVERIFY(!scene.IsDrawing());
}

void TstSnowfall::penStrokeIsGreenThreeWideAndRestoresPen() {
    Surface surface(60, 30);
    surface.SetForeColor(kWhite);
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    SnowScene scene(surface, random, port, flakes);
    scene.StartStroke(10, 15);
    scene.ContinueStroke(30, 15);
    scene.ContinueStroke(50, 15);
    scene.EndStroke();
    // Pen and snow share one surface, so a width or colour left over from the stroke would carry
    // into whatever is drawn next.
    QCOMPARE(surface.DrawWidth(), 1);
    QCOMPARE(surface.ForeColor(), kWhite);
    // Every lit pixel is exactly green (the press pixel lies under the stroke).
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            const int32_t c = surface.Point(x, y);
            QVERIFY2(c == 0 || c == 65280, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    // Three pixels across in the middle of the stroke.
    for (int x = 12; x <= 48; ++x) {
        QCOMPARE(surface.Point(x, 13), 0);
        QCOMPARE(surface.Point(x, 14), 65280);
        QCOMPARE(surface.Point(x, 15), 65280);
        QCOMPARE(surface.Point(x, 16), 65280);
        QCOMPARE(surface.Point(x, 17), 0);
    }
}

void TstSnowfall::penMoveWithoutPressDrawsNothing() {
    Surface surface(20, 20);
    surface.SetForeColor(kWhite);
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes = EmptyTable();
    SnowScene scene(surface, random, port, flakes);
    scene.ContinueStroke(5, 5);
    // The second move matters: had the first one wrongly begun a stroke at (5, 5), this one would
    // draw a line from there.
    scene.ContinueStroke(15, 15);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            QCOMPARE(surface.Point(x, y), 0);
        }
    }
}

QTEST_MAIN(TstSnowfall)
#include "tst_snowfall.moc"
