// The windows' tops as ledges of a see-through scene: solid to the snow and showing nothing,
// following the tops as they move, and melting the snow on any stretch that goes.
#include <QtTest>

#include "layer/ledges.h"
#include "platform/surface/surface.h"
#include "support/window_tops_text.h"

Q_DECLARE_METATYPE(TopSpan)
Q_DECLARE_METATYPE(std::vector<TopSpan>)

namespace {
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGreen = 65280;

uint32_t Raw(const Surface& surface, int x, int y) {
    return reinterpret_cast<const uint32_t*>(surface.image().constScanLine(y))[x];
}

// A pile of settled snow `height` pixels high on each column of [left, right), standing on row y.
void Pile(Surface& surface, int y, int left, int right, int height) {
    for (int x = left; x < right; ++x) {
        for (int h = 1; h <= height; ++h) {
            surface.PSet(x, y - h, kWhite);
        }
    }
}

// The columns of [left, right) whose pixel just above row y is white.
QList<int> SnowedColumns(const Surface& surface, int y, int left, int right) {
    QList<int> columns;
    for (int x = left; x < right; ++x) {
        if (surface.Point(x, y - 1) == kWhite) {
            columns << x;
        }
    }
    return columns;
}

QList<int> Range(int from, int to) {
    QList<int> r;
    for (int x = from; x < to; ++x) {
        r << x;
    }
    return r;
}
}  // namespace

class TstLedges : public QObject {
    Q_OBJECT
  private slots:
    void ledgeIsSolidAndShowsNothing();
    void followingTopsMeltsWhatLostItsLedge_data();
    void followingTopsMeltsWhatLostItsLedge();
    void meltStopsAtWhatIsNotSnow();
    void snowHeldOverAGapMeltsToo();
    void devicePixelsBecomeSurfacePixels_data();
    void devicePixelsBecomeSurfacePixels();
    void clearingKeepsLedgesAndANewSizeDropsThem();
};

void TstLedges::ledgeIsSolidAndShowsNothing() {
    Surface surface(40, 30);
    surface.SetSeeThrough(true);
    Ledges ledges;
    ledges.Follow(surface, {{20, 10, 30}}, QPoint(0, 0), 1);
    QCOMPARE(surface.Point(10, 20), Surface::kHiddenSolid);
    QCOMPARE(surface.Point(29, 20), Surface::kHiddenSolid);
    QCOMPARE(surface.Point(9, 20), 0);
    QCOMPARE(surface.Point(30, 20), 0);
    QCOMPARE(surface.Point(15, 19), 0);
    // The pixel itself stays fully transparent.
    QCOMPARE(Raw(surface, 15, 20), 0u);
    // Snow drawn on a ledge shows, and reads as snow.
    surface.PSet(15, 20, kWhite);
    QCOMPARE(surface.Point(15, 20), kWhite);
    surface.PSet(15, 20, 0);
    QCOMPARE(surface.Point(15, 20), Surface::kHiddenSolid);
}

void TstLedges::followingTopsMeltsWhatLostItsLedge_data() {
    QTest::addColumn<std::vector<TopSpan>>("next");
    QTest::addColumn<QList<int>>("snowed");  // columns of [10, 30) still snowed on row 20
    QTest::newRow("the same top") << std::vector<TopSpan>{{20, 10, 30}} << Range(10, 30);
    QTest::newRow("moved down") << std::vector<TopSpan>{{25, 10, 30}} << QList<int>{};
    QTest::newRow("moved right by five") << std::vector<TopSpan>{{20, 15, 35}} << Range(15, 30);
    QTest::newRow("partly covered")
        << std::vector<TopSpan>{{20, 10, 14}, {20, 26, 30}} << Range(10, 14) + Range(26, 30);
    QTest::newRow("window gone") << std::vector<TopSpan>{} << QList<int>{};
}

void TstLedges::followingTopsMeltsWhatLostItsLedge() {
    QFETCH(std::vector<TopSpan>, next);
    QFETCH(QList<int>, snowed);
    Surface surface(40, 30);
    surface.SetSeeThrough(true);
    Ledges ledges;
    ledges.Follow(surface, {{20, 10, 30}}, QPoint(0, 0), 1);
    Pile(surface, 20, 10, 30, 3);
    // Snow on the bottom edge, which no ledge holds, is left alone.
    Pile(surface, 30, 0, 40, 2);
    ledges.Follow(surface, next, QPoint(0, 0), 1);
    QCOMPARE(SnowedColumns(surface, 20, 10, 30), snowed);
    // Nothing is left hanging above a melted column, and a pile that still stands is whole.
    for (int x = 10; x < 30; ++x) {
        const bool kept = snowed.contains(x);
        for (int h = 1; h <= 3; ++h) {
            QCOMPARE(surface.Point(x, 20 - h), kept ? kWhite : 0);
        }
    }
    QCOMPARE(SnowedColumns(surface, 30, 0, 40), Range(0, 40));
    QCOMPARE(surface.Point(0, 28), kWhite);
}

void TstLedges::meltStopsAtWhatIsNotSnow() {
    Surface surface(20, 20);
    surface.SetSeeThrough(true);
    Ledges ledges;
    ledges.Follow(surface, {{15, 0, 20}}, QPoint(0, 0), 1);
    Pile(surface, 15, 5, 6, 2);
    surface.PSet(5, 12, kGreen);
    surface.PSet(5, 11, kWhite);
    ledges.Follow(surface, {}, QPoint(0, 0), 1);
    QCOMPARE(surface.Point(5, 14), 0);
    QCOMPARE(surface.Point(5, 13), 0);
    QCOMPARE(surface.Point(5, 12), kGreen);
    QCOMPARE(surface.Point(5, 11), kWhite);
}

void TstLedges::snowHeldOverAGapMeltsToo() {
    Surface surface(20, 20);
    surface.SetSeeThrough(true);
    Ledges ledges;
    ledges.Follow(surface, {{15, 5, 12}, {8, 0, 20}}, QPoint(0, 0), 1);
    // Piles on the lower ledge, and a flake that settled over the gap between two of them, held
    // by them; a pile on the higher ledge above it all.
    Pile(surface, 15, 5, 8, 3);
    Pile(surface, 15, 9, 12, 3);
    surface.PSet(8, 11, kWhite);
    Pile(surface, 8, 5, 12, 2);
    ledges.Follow(surface, {{8, 0, 20}}, QPoint(0, 0), 1);
    for (int x = 4; x <= 12; ++x) {
        for (int y = 9; y < 15; ++y) {
            QCOMPARE(surface.Point(x, y), 0);
        }
    }
    // What rests on the higher ledge stays.
    QCOMPARE(SnowedColumns(surface, 8, 5, 12), Range(5, 12));
}

void TstLedges::devicePixelsBecomeSurfacePixels_data() {
    QTest::addColumn<TopSpan>("device");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("block");
    QTest::addColumn<std::vector<TopSpan>>("laid");
    QTest::newRow("second screen")
        << TopSpan{20, 1030, 1050} << QPoint(1024, 0) << 1 << std::vector<TopSpan>{{20, 6, 26}};
    QTest::newRow("blocks of two")
        << TopSpan{41, 21, 60} << QPoint(0, 0) << 2 << std::vector<TopSpan>{{20, 10, 30}};
    QTest::newRow("cut at the edges")
        << TopSpan{10, -50, 500} << QPoint(0, 0) << 1 << std::vector<TopSpan>{{10, 0, 40}};
    QTest::newRow("the first row holds nothing")
        << TopSpan{0, 0, 40} << QPoint(0, 0) << 1 << std::vector<TopSpan>{};
    QTest::newRow("below the surface")
        << TopSpan{30, 0, 40} << QPoint(0, 0) << 1 << std::vector<TopSpan>{};
    QTest::newRow("beside the screen")
        << TopSpan{10, 100, 140} << QPoint(0, 0) << 1 << std::vector<TopSpan>{};
}

void TstLedges::devicePixelsBecomeSurfacePixels() {
    QFETCH(TopSpan, device);
    QFETCH(QPoint, origin);
    QFETCH(int, block);
    QFETCH(std::vector<TopSpan>, laid);
    Surface surface(40, 30);
    Ledges ledges;
    ledges.Follow(surface, {device}, origin, block);
    QCOMPARE(ledges.Laid(), laid);
    for (const TopSpan& span : laid) {
        QVERIFY(surface.IsHiddenSolid(span.left, span.y));
        QVERIFY(surface.IsHiddenSolid(span.right - 1, span.y));
        QVERIFY(!surface.IsHiddenSolid(span.right, span.y));
    }
}

void TstLedges::clearingKeepsLedgesAndANewSizeDropsThem() {
    Surface surface(40, 30);
    surface.SetSeeThrough(true);
    Ledges ledges;
    ledges.Follow(surface, {{20, 10, 30}}, QPoint(0, 0), 1);
    surface.Cls();
    QCOMPARE(surface.Point(15, 20), Surface::kHiddenSolid);
    surface.Resize(50, 30);
    QCOMPARE(surface.Point(15, 20), 0);
    ledges.Forget();
    ledges.Follow(surface, {{20, 10, 30}}, QPoint(0, 0), 1);
    QCOMPARE(surface.Point(15, 20), Surface::kHiddenSolid);
}

QTEST_MAIN(TstLedges)
#include "tst_ledges.moc"
