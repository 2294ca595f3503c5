// The drawing surface's contract: pixels, colours, lines, text, pictures and clearing.
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <bit>

#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"
#include "ui/scene_window/fonts.h"

class TstSurface : public QObject {
    Q_OBJECT
  private slots:
    void seeThroughKeepsBlackTransparent_data();
    void seeThroughKeepsBlackTransparent();
    void pointOutsideIsMinusOne_data();
    void pointOutsideIsMinusOne();
    void coloursKeepRedInTheLowByte();
    void wideLineHasExactColourAndWidth();
    void clsFillsWithBackColour();
    void paintPictureScalesAndCopiesBlackToo();
    void printDrawsOnlyGlyphsInForeColour();
    void paintingAfterACopyKeepsTheSurfaceLive_data();
    void paintingAfterACopyKeepsTheSurfaceLive();
    void changedRegionCoversEveryChangedPixel();
    void paintersMarkOnlyWhatTheyReach_data();
    void paintersMarkOnlyWhatTheyReach();
    void changedRectangleMarksItsRowsAndColumns_data();
    void changedRectangleMarksItsRowsAndColumns();
    void resizeKeepsWhatBothSizesShare();
    void pixelsLiveInTheMakersImages();
    void changedTilesAcrossWords_data();
    void changedTilesAcrossWords();
    void changedRowsAndColumnsOfEachTile_data();
    void changedRowsAndColumnsOfEachTile();
    void everythingChangedDropsTheFinerRecord();
    void enlargingChangesWritesOnlyThem_data();
    void enlargingChangesWritesOnlyThem();
    void enlargedChangesLeaveNothingStale_data();
    void enlargedChangesLeaveNothingStale();
    void enlargedRectangleComesRowByRow_data();
    void enlargedRectangleComesRowByRow();
};

namespace {
// The picture enlarged as a whole: what a device picture that follows it must hold.
QImage Enlarged(const QImage& picture, int scale) {
    QImage device(picture.size() * scale, QImage::Format_RGB32);
    EnlargeInto(picture, picture.rect(), scale, device);
    return device;
}
}  // namespace

void TstSurface::pointOutsideIsMinusOne_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << QPointF(3, 2) << 0;
    QTest::newRow("last pixel") << QPointF(9, 5) << 0;
    QTest::newRow("left of it") << QPointF(-1, 2) << -1;
    QTest::newRow("above it") << QPointF(3, -1) << -1;
    QTest::newRow("right of it") << QPointF(10, 2) << -1;
    QTest::newRow("below it") << QPointF(3, 6) << -1;
    QTest::newRow("far away") << QPointF(1e12, 1e12) << -1;
}

void TstSurface::pointOutsideIsMinusOne() {
    QFETCH(QPointF, at);
    QFETCH(int, expected);
    Surface surface(10, 6);
    QCOMPARE(surface.Point(static_cast<float>(at.x()), static_cast<float>(at.y())), expected);
    surface.PSet(static_cast<float>(at.x()), static_cast<float>(at.y()), 255);  // no crash outside
}

void TstSurface::coloursKeepRedInTheLowByte() {
    Surface surface(4, 4);
    surface.PSet(0, 0, 255);
    surface.PSet(1, 0, 65280);
    surface.PSet(2, 0, 16711680);
    QCOMPARE(surface.image().pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(surface.image().pixel(1, 0), qRgb(0, 255, 0));
    QCOMPARE(surface.image().pixel(2, 0), qRgb(0, 0, 255));
    QCOMPARE(surface.Point(0, 0), 255);
    QCOMPARE(surface.Point(2, 0), 16711680);
}

void TstSurface::wideLineHasExactColourAndWidth() {
    Surface surface(40, 40);
    surface.SetForeColor(65280);
    surface.SetDrawWidth(3);
    surface.Line(5, 5, 35, 35);
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int32_t c = surface.Point(x, y);
            QVERIFY(c == 0 || c == 65280);
            lit += c != 0 ? 1 : 0;
        }
    }
    // A diagonal 3 pixels wide: well over one pixel per step, far under a filled square.
    QVERIFY2(lit > 2 * 31 && lit < 6 * 31, qPrintable(QString::number(lit)));
    QCOMPARE(surface.CurrentX(), 35.0f);
}

void TstSurface::clsFillsWithBackColour() {
    Surface surface(8, 8);
    surface.PSet(3, 3, 16777215);
    surface.SetCurrentX(4);
    surface.Cls();
    QCOMPARE(surface.Point(3, 3), 0);
    QCOMPARE(surface.CurrentX(), 0.0f);
    surface.SetBackColor(255);
    surface.Cls();
    QCOMPARE(surface.Point(7, 7), 255);
}

void TstSurface::paintPictureScalesAndCopiesBlackToo() {
    Surface surface(20, 20);
    surface.SetBackColor(16777215);
    surface.Cls();
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(3, 1, qRgb(255, 0, 0));
    surface.PaintPicture(picture, 2, 10, 8, 4);
    QCOMPARE(surface.Point(2, 10), 0);  // black copied over white
    QCOMPARE(surface.Point(9, 13), 255);
    QCOMPARE(surface.Point(8, 12), 255);
    QCOMPARE(surface.Point(10, 13), 16777215);
    QCOMPARE(surface.Point(2, 14), 16777215);
}

void TstSurface::printDrawsOnlyGlyphsInForeColour() {
    Surface surface(300, 120);
    surface.SetFont(GreetingFont());
    surface.SetForeColor(65280);
    const float height = surface.TextHeight(QStringLiteral("雪"));
    QVERIFY(surface.TextWidth(QStringLiteral("雪雪")) > surface.TextWidth(QStringLiteral("雪")));
    surface.SetCurrentX(10);
    surface.SetCurrentY(5);
    surface.Print(QStringLiteral("雪"));
    QCOMPARE(surface.CurrentX(), 0.0f);
    QCOMPARE(surface.CurrentY(), 5 + height);
    int green = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            const int32_t c = surface.Point(x, y);
            QVERIFY(c == 0 || c == 65280);
            if (c != 0) {
                ++green;
                QVERIFY(x >= 10 && y >= 5 && y < 5 + height);
            }
        }
    }
    QVERIFY(green > 50);
}

namespace {
// One painter operation of the surface, as a test row names it.
enum class Painter { Dot, Line, Print, Picture, Cls };
}  // namespace
Q_DECLARE_METATYPE(Painter)

// Painting on pixels a copy still shares gives the surface pixels of its own first, whatever
// paints: the copy keeps what it held, and the surface stays the one the window shows.
void TstSurface::paintingAfterACopyKeepsTheSurfaceLive_data() {
    QTest::addColumn<Painter>("painter");
    QTest::newRow("wide dot") << Painter::Dot;
    QTest::newRow("line") << Painter::Line;
    QTest::newRow("text") << Painter::Print;
    QTest::newRow("picture") << Painter::Picture;
    QTest::newRow("cls") << Painter::Cls;
}

void TstSurface::paintingAfterACopyKeepsTheSurfaceLive() {
    QFETCH(Painter, painter);
    Surface surface(40, 40);
    surface.SetFont(GreetingFont());
    surface.PSet(30, 30, 255);
    const QImage kept = surface.image();  // shares the pixels for now
    surface.SetForeColor(65280);
    surface.SetBackColor(16777215);
    surface.SetDrawWidth(3);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    switch (painter) {
        case Painter::Dot:
            surface.PSet(5, 5);
            break;
        case Painter::Line:
            surface.Line(0, 5, 9, 5);
            break;
        case Painter::Print:
            surface.Print(QStringLiteral("雪"));
            break;
        case Painter::Picture:
            surface.PaintPicture(picture, 2, 2, 8, 8);
            break;
        case Painter::Cls:
            surface.Cls();
            break;
    }
    QVERIFY(surface.image().constBits() != kept.constBits());
    QVERIFY(surface.image() != kept);
    surface.SetDrawWidth(1);
    surface.PSet(1, 1, 255);
    QCOMPARE(surface.Point(1, 1), 255);
    QCOMPARE(surface.image().pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(kept.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(kept.pixel(5, 5), qRgb(0, 0, 0));
    QCOMPARE(kept.pixel(30, 30), qRgb(255, 0, 0));
}

void TstSurface::changedRegionCoversEveryChangedPixel() {
    Surface surface(100, 50);
    QCOMPARE(surface.Changes().Take(), QRegion(0, 0, 100, 50));  // a new surface is all new
    QVERIFY(surface.Changes().Take().isEmpty());
    const QList<QPoint> pixels{{0, 0}, {17, 3}, {18, 3}, {99, 49}, {40, 20}};
    for (const QPoint& p : pixels) {
        surface.PSet(p.x(), p.y(), 16777215);
    }
    surface.PSet(-1, 5, 16777215);  // outside: nothing changes
    const QRegion changed = surface.Changes().Take();
    for (const QPoint& p : pixels) {
        QVERIFY(changed.contains(p));
    }
    QVERIFY(!changed.contains(QPoint(60, 5)));
    QVERIFY(changed.boundingRect().width() <= 100);
    int area = 0;
    for (const QRect& r : changed) {
        area += r.width() * r.height();
    }
    QVERIFY2(area < 100 * 50 / 2, qPrintable(QString::number(area)));
    QVERIFY(surface.Changes().Take().isEmpty());
    // A line counts its tiles, clearing the whole surface.
    surface.Line(1, 1, 5, 5);
    QCOMPARE(surface.Changes().Take(), QRegion(0, 0, 16, 16));
    surface.Cls();
    QCOMPARE(surface.Changes().Take(), QRegion(0, 0, 100, 50));
}

// What each painter operation marks as changed covers every pixel it changed, in the finer
// record (each changed pixel's tile names its row and its column), and is not the whole surface:
// a pen move shows its few pixels, not the screen. The surface starts as noise, so that a pixel
// painted counts as changed whatever its colour.
void TstSurface::paintersMarkOnlyWhatTheyReach_data() {
    QTest::addColumn<Painter>("painter");
    QTest::addColumn<QRectF>("where");  // a line's ends, a dot's place, text's or picture's box
    QTest::addColumn<int>("width");     // DrawWidth, or the font's pixel size
    const QList<int> widths{1, 2, 3, 4, 5, 8, 11};
    for (int w : widths) {
        const QByteArray n = QByteArray::number(w);
        QTest::newRow("line " + n)
            << Painter::Line << QRectF(QPointF(20, 30), QPointF(70, 45)) << w;
        QTest::newRow("steep line " + n)
            << Painter::Line << QRectF(QPointF(100.4f, 10.6f), QPointF(103.5f, 90.5f)) << w;
        QTest::newRow("line off the left edge " + n)
            << Painter::Line << QRectF(QPointF(-9, 50), QPointF(6, 57)) << w;
        QTest::newRow("line along the top edge " + n)
            << Painter::Line << QRectF(QPointF(40, 0), QPointF(90, 0)) << w;
        QTest::newRow("line into the bottom-right corner " + n)
            << Painter::Line << QRectF(QPointF(380, 140), QPointF(405, 162)) << w;
        // Qt's painter draws nothing for it, and nothing counts as changed.
        QTest::newRow("line of no length " + n)
            << Painter::Line << QRectF(QPointF(63.5f, 31.5f), QPointF(63.5f, 31.5f)) << w;
        QTest::newRow("dot " + n) << Painter::Dot << QRectF(47, 47, 0, 0) << w;
        QTest::newRow("dot in the corner " + n) << Painter::Dot << QRectF(399, 0, 0, 0) << w;
        QTest::newRow("dot on a tile's edge " + n) << Painter::Dot << QRectF(15.6, 32, 0, 0) << w;
    }
    for (int size : {12, 16, 27, 40}) {
        const QByteArray n = QByteArray::number(size);
        QTest::newRow("text " + n) << Painter::Print << QRectF(30, 20, 0, 0) << size;
        QTest::newRow("text off the left and top " + n)
            << Painter::Print << QRectF(-7.5, -6.25, 0, 0) << size;
        QTest::newRow("text at the bottom-right " + n)
            << Painter::Print << QRectF(330, 160 - size, 0, 0) << size;
    }
    QTest::newRow("picture") << Painter::Picture << QRectF(20, 40, 37, 12) << 0;
    QTest::newRow("picture scaled up") << Painter::Picture << QRectF(60, 10, 74, 36) << 0;
    QTest::newRow("picture at fractions")
        << Painter::Picture << QRectF(10.5, 5.25, 37.5, 12.7) << 0;
    QTest::newRow("picture along the bottom, wider than the surface")
        << Painter::Picture << QRectF(-20, 148, 460, 12) << 0;
    QTest::newRow("picture below the surface") << Painter::Picture << QRectF(0, 160, 37, 12) << 0;
    QTest::newRow("cls") << Painter::Cls << QRectF() << 0;
}

void TstSurface::paintersMarkOnlyWhatTheyReach() {
    QFETCH(Painter, painter);
    QFETCH(QRectF, where);
    QFETCH(int, width);
    constexpr int kWidth = 400;
    constexpr int kHeight = 160;
    Surface surface(kWidth, kHeight);
    QRandomGenerator noise(42);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Never pure green nor white, the colours painted.
            surface.PSet(x, y, static_cast<int32_t>(noise.bounded(0xfe0000u)) | 0x10101);
        }
    }
    surface.SetForeColor(65280);
    surface.SetBackColor(16777215);
    QFont font = GreetingFont();
    font.setPixelSize(std::max(width, 1));
    font.setItalic(true);
    surface.SetFont(font);
    const QImage before = surface.image().copy();
    surface.Changes().Take();

    QImage picture(37, 12, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 6, 255, y * 20));
        }
    }
    switch (painter) {
        case Painter::Dot:
            surface.SetDrawWidth(width);
            surface.PSet(static_cast<float>(where.x()), static_cast<float>(where.y()));
            break;
        case Painter::Line:
            surface.SetDrawWidth(width);
            surface.Line(static_cast<float>(where.left()), static_cast<float>(where.top()),
                         static_cast<float>(where.right()), static_cast<float>(where.bottom()));
            break;
        case Painter::Print:
            surface.SetCurrentX(static_cast<float>(where.x()));
            surface.SetCurrentY(static_cast<float>(where.y()));
            surface.Print(QStringLiteral("Wfjgy雪W"));
            break;
        case Painter::Picture:
            surface.PaintPicture(picture, static_cast<float>(where.x()),
                                 static_cast<float>(where.y()), static_cast<float>(where.width()),
                                 static_cast<float>(where.height()));
            break;
        case Painter::Cls:
            surface.Cls();
            break;
    }

    ChangedTiles::Pixels record;
    surface.Changes().Take(&record);
    if (painter == Painter::Cls) {
        QVERIFY(record.all);
        return;
    }
    QVERIFY(!record.all);
    QHash<QPair<int, int>, ChangedTiles::Tile> tiles;
    qint64 marked = 0;
    for (const ChangedTiles::Tile& t : record.tiles) {
        tiles.insert({t.x, t.y}, t);
        marked += qint64{std::popcount(t.rows)} * std::popcount(t.columns);
    }
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (surface.image().pixel(x, y) == before.pixel(x, y)) {
                continue;
            }
            ++changed;
            const ChangedTiles::Tile t = tiles.value({x / 16 * 16, y / 16 * 16});
            QVERIFY2(t.rows & (1u << (y % 16)) && t.columns & (1u << (x % 16)),
                     qPrintable(QStringLiteral("(%1, %2) changed unmarked").arg(x).arg(y)));
        }
    }
    // Each row but those that paint nothing paints something.
    const bool nothing = (painter == Painter::Picture && where.top() >= kHeight) ||
                         (painter == Painter::Line && where.size().isNull() && width > 1);
    QCOMPARE(changed > 0, !nothing);
    // Marked: the operation's box, not the surface.
    QVERIFY2(marked < kWidth * kHeight / 4, qPrintable(QString::number(marked)));
}

// A rectangle marks, in each tile it reaches, the rows and the columns it covers there; what
// lies outside the picture is left out.
void TstSurface::changedRectangleMarksItsRowsAndColumns_data() {
    QTest::addColumn<QRect>("rect");
    QTest::newRow("inside one tile") << QRect(3, 4, 5, 6);
    QTest::newRow("one pixel") << QRect(17, 33, 1, 1);
    QTest::newRow("whole tiles") << QRect(16, 16, 32, 16);
    QTest::newRow("across tiles") << QRect(10, 12, 30, 40);
    QTest::newRow("across a word boundary") << QRect(63 * 16 + 7, 3, 20, 2);
    QTest::newRow("over the top-left corner") << QRect(-5, -9, 12, 14);
    QTest::newRow("over the right and bottom edges") << QRect(2090, 90, 40, 40);
    QTest::newRow("outside") << QRect(2100, 10, 5, 5);
    QTest::newRow("empty") << QRect(50, 50, 0, 3);
    QTest::newRow("all of it") << QRect(-1, -1, 2102, 102);
}

void TstSurface::changedRectangleMarksItsRowsAndColumns() {
    QFETCH(QRect, rect);
    ChangedTiles changes;
    changes.Resize(2100, 100);
    changes.Take();
    changes.Mark(rect);
    ChangedTiles::Pixels record;
    const QRegion region = changes.Take(&record);
    QVERIFY(!record.all);
    const QRect inside = rect.intersected(QRect(0, 0, 2100, 100));
    QRegion tilesExpected;
    int count = 0;
    for (int y = 0; y < 100; y += 16) {
        for (int x = 0; x < 2100; x += 16) {
            const QRect part = QRect(x, y, 16, 16).intersected(inside);
            if (!part.isEmpty()) {
                ++count;
                tilesExpected += QRect(x, y, 16, 16).intersected(QRect(0, 0, 2100, 100));
            }
        }
    }
    QVERIFY(region.xored(tilesExpected).isEmpty());
    QCOMPARE(int(record.tiles.size()), count);
    for (const ChangedTiles::Tile& t : record.tiles) {
        QCOMPARE(t.Box(), QRect(t.x, t.y, 16, 16).intersected(inside));
    }
}

void TstSurface::resizeKeepsWhatBothSizesShare() {
    Surface surface(30, 20);
    surface.PSet(29, 19, 255);
    surface.PSet(3, 4, 65280);
    surface.Resize(40, 25);
    QCOMPARE(surface.Point(29, 19), 255);
    QCOMPARE(surface.Point(3, 4), 65280);
    // The new area, right of and below the old picture, is opaque black.
    for (const QPoint p : {QPoint(35, 2), QPoint(5, 22), QPoint(39, 24), QPoint(30, 20)}) {
        QCOMPARE(surface.image().pixel(p), qRgb(0, 0, 0));
    }
    QCOMPARE(surface.image().pixel(28, 18), qRgb(0, 0, 0));
    surface.Resize(10, 10);
    QCOMPARE(surface.Point(3, 4), 65280);
    QCOMPARE(surface.Point(29, 19), -1);
}

// A window that shows the surface from memory of its own kind hands the surface its images; the
// surface must draw in exactly those pixels, or the window shows stale ones.
void TstSurface::pixelsLiveInTheMakersImages() {
    Surface surface(40, 30);
    surface.PSet(3, 4, 255);
    QList<const uchar*> made;
    surface.SetImageMaker([&](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(0);  // black as a window without alpha shows it
        made.append(image.constBits());
        return image;
    });
    QCOMPARE(made.size(), 1);
    QCOMPARE(surface.Point(3, 4), 255);  // the pixels moved along
    QCOMPARE(surface.Point(5, 5), 0);
    surface.PSet(6, 7, 65280);
    QCOMPARE(surface.image().constBits(), made.last());
    QCOMPARE(reinterpret_cast<const QRgb*>(made.last())[7 * 40 + 6], qRgb(0, 255, 0));

    surface.Resize(50, 30);
    QCOMPARE(made.size(), 2);
    QCOMPARE(surface.image().constBits(), made.last());
    QCOMPARE(surface.Point(6, 7), 65280);
    QCOMPARE(surface.Point(45, 5), 0);  // new area is black

    // Without a maker the pixels stay where they are; later sizes take ordinary memory.
    surface.SetImageMaker(nullptr);
    QCOMPARE(surface.image().constBits(), made.last());
    surface.Resize(20, 20);
    QCOMPARE(made.size(), 2);
    QCOMPARE(surface.Point(6, 7), 65280);
}

// The changed parts are the 16 x 16 tiles of the changed pixels, clipped to the picture, however
// the tiles fall on the words that record them (64 tiles a word).
void TstSurface::changedTilesAcrossWords_data() {
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::newRow("one tile") << QList<QPoint>{{5, 5}};
    QTest::newRow("first tile of the second word") << QList<QPoint>{{64 * 16, 40}};
    QTest::newRow("run across a word boundary")
        << QList<QPoint>{{62 * 16, 0}, {63 * 16 + 3, 1}, {64 * 16, 2}, {65 * 16 + 15, 3}};
    QTest::newRow("last tile, cut by the right edge") << QList<QPoint>{{2099, 99}};
    QTest::newRow("run to the right edge")
        << QList<QPoint>{{2070, 20}, {2085, 20}, {2090, 20}, {2099, 20}};
    QList<QPoint> wholeRow;
    for (int x = 0; x < 2100; x += 16) {
        wholeRow.append({x, 70});
    }
    QTest::newRow("every tile of a row") << wholeRow;
    QTest::newRow("runs in several rows with gaps")
        << QList<QPoint>{{0, 0}, {40, 0}, {1030, 33}, {1100, 33}, {1500, 99}, {1516, 99}};
}

void TstSurface::changedTilesAcrossWords() {
    QFETCH(QList<QPoint>, pixels);
    Surface surface(2100, 100);
    surface.Changes().Take();
    QRegion expected;
    for (const QPoint& p : pixels) {
        surface.PSet(p.x(), p.y(), 16777215);
        expected +=
            QRect(p.x() / 16 * 16, p.y() / 16 * 16, 16, 16).intersected(QRect(0, 0, 2100, 100));
    }
    QCOMPARE(surface.Changes().Take(), expected);
    QVERIFY(surface.Changes().Take().isEmpty());
}

// The finer record names, for each changed tile, exactly the rows and the columns of the pixels
// written in it, whatever tile and word they fall in.
void TstSurface::changedRowsAndColumnsOfEachTile_data() {
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::newRow("one pixel") << QList<QPoint>{{5, 7}};
    QTest::newRow("corners of a tile") << QList<QPoint>{{16, 32}, {31, 32}, {16, 47}, {31, 47}};
    QTest::newRow("a flake's two places") << QList<QPoint>{{40, 20}, {41, 21}};
    QTest::newRow("tiles either side of a word boundary")
        << QList<QPoint>{{63 * 16 + 15, 3}, {64 * 16, 3}, {64 * 16 + 1, 9}};
    QTest::newRow("the tile cut by the right and bottom edges") << QList<QPoint>{{2099, 99}};
    QTest::newRow("the same pixel twice") << QList<QPoint>{{300, 50}, {300, 50}};
}

void TstSurface::changedRowsAndColumnsOfEachTile() {
    QFETCH(QList<QPoint>, pixels);
    Surface surface(2100, 100);
    surface.Changes().Take();
    QMap<QPair<int, int>, QPair<int, int>> expected;  // tile's top-left -> rows, columns
    for (const QPoint& p : pixels) {
        surface.PSet(p.x(), p.y(), 16777215);
        auto& lines = expected[{p.x() / 16 * 16, p.y() / 16 * 16}];
        lines.first |= 1 << (p.y() % 16);
        lines.second |= 1 << (p.x() % 16);
    }
    ChangedTiles::Pixels record;
    const QRegion region = surface.Changes().Take(&record);
    QVERIFY(!record.all);
    QMap<QPair<int, int>, QPair<int, int>> taken;
    for (const ChangedTiles::Tile& t : record.tiles) {
        QVERIFY(!taken.contains({t.x, t.y}));  // each tile once
        taken[{t.x, t.y}] = {t.rows, t.columns};
        QVERIFY(region.contains(QPoint(t.x, t.y)));
    }
    QCOMPARE(taken, expected);
    // Each tile's box is the bounding box of its changed pixels.
    for (const ChangedTiles::Tile& t : record.tiles) {
        QRect bounds;
        for (const QPoint& p : pixels) {
            if (QRect(t.x, t.y, 16, 16).contains(p)) {
                bounds |= QRect(p, QSize(1, 1));
            }
        }
        QCOMPARE(t.Box(), bounds);
    }
    // Taken means cleared: the next record starts empty.
    surface.Changes().Take(&record);
    QVERIFY(record.tiles.empty());
    surface.PSet(pixels.first().x(), pixels.first().y(), 255);
    surface.Changes().Take(&record);
    QCOMPARE(int(record.tiles.size()), 1);
    QCOMPARE(record.tiles.front().rows, uint16_t(1u << (pixels.first().y() % 16)));
    QCOMPARE(record.tiles.front().columns, uint16_t(1u << (pixels.first().x() % 16)));

    // Records of several takes, gathered into another record of the same size, come out as
    // one: each tile once, with the rows and columns of all of them.
    ChangedTiles gathered;
    gathered.Resize(2100, 100);
    gathered.Take();
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        surface.PSet(pixels[i].x(), pixels[i].y(), 65280);
        surface.Changes().Take(&record);
        gathered.Mark(record);
    }
    gathered.Take(&record);
    QVERIFY(!record.all);
    QMap<QPair<int, int>, QPair<int, int>> merged;
    for (const ChangedTiles::Tile& t : record.tiles) {
        QVERIFY(!merged.contains({t.x, t.y}));
        merged[{t.x, t.y}] = {t.rows, t.columns};
    }
    QCOMPARE(merged, expected);
}

// Once the surface is cleared, the record says everything changed; the rows and
// columns marked before then are no longer needed and must not turn up in a later record.
void TstSurface::everythingChangedDropsTheFinerRecord() {
    Surface surface(100, 50);
    ChangedTiles::Pixels record;
    surface.Changes().Take(&record);
    QVERIFY(record.all);  // a new surface is all new
    QVERIFY(record.tiles.empty());
    surface.PSet(3, 3, 255);
    surface.Cls();
    surface.PSet(70, 20, 255);
    surface.Changes().Take(&record);
    QVERIFY(record.all);
    QVERIFY(record.tiles.empty());
    surface.PSet(50, 10, 255);
    surface.Changes().Take(&record);
    QVERIFY(!record.all);
    QCOMPARE(int(record.tiles.size()), 1);
    QCOMPARE(record.tiles.front().x, 48);
    QCOMPARE(record.tiles.front().rows, uint16_t(1u << 10));
    QCOMPARE(record.tiles.front().columns, uint16_t(1u << 2));
    surface.Resize(120, 60);
    surface.Changes().Take(&record);
    QVERIFY(record.all);
    surface.PSet(1, 1, 255);
    surface.Changes().Take(&record);
    QCOMPARE(int(record.tiles.size()), 1);
    QCOMPARE(record.tiles.front().rows, uint16_t(2));
}

// Enlarging the record's changes writes the changed pixels' blocks and no other device pixel.
// Each row's pixels are all the rows and columns their tiles name, so nothing else may change.
void TstSurface::enlargingChangesWritesOnlyThem_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<QRect>("keepOut");
    const QList<QPoint> apart{{0, 0}, {17, 3}, {99, 49}, {40, 20}, {64, 33}};
    const QList<QPoint> twoRows{{33, 5}, {34, 5}, {37, 5}, {46, 5}, {47, 5},
                                {33, 9}, {34, 9}, {37, 9}, {46, 9}, {47, 9}};
    QTest::newRow("single pixels, scale 2") << 2 << apart << QRect();
    QTest::newRow("single pixels, scale 3") << 3 << apart << QRect();
    QTest::newRow("single pixels, scale 1") << 1 << apart << QRect();
    QTest::newRow("runs of columns in two rows") << 2 << twoRows << QRect();
    QTest::newRow("a whole tile row") << 2 << [] {
        QList<QPoint> row;
        for (int x = 80; x < 96; ++x) {
            row.append({x, 31});
        }
        return row;
    }() << QRect();
    QTest::newRow("the tiles cut by the edges")
        << 2 << QList<QPoint>{{98, 48}, {99, 48}} << QRect();
    // A bar along the top: in the tiles it cuts, the rows and columns under it are kept.
    QTest::newRow("kept out: a bar over one of two rows, through tiles")
        << 2 << twoRows << QRect(0, 0, 100, 7);
    QTest::newRow("kept out: part of a row's runs, scale 1")
        << 1 << twoRows << QRect(35, 0, 12, 10);
    QTest::newRow("kept out: single pixels, scale 3") << 3 << apart << QRect(10, 1, 40, 30);
}

void TstSurface::enlargingChangesWritesOnlyThem() {
    QFETCH(int, scale);
    QFETCH(QList<QPoint>, pixels);
    QFETCH(QRect, keepOut);
    Surface surface(100, 50);
    surface.Changes().Take();
    const QRgb untouched = qRgb(1, 2, 3);
    QImage device(surface.image().size() * scale, QImage::Format_RGB32);
    device.fill(untouched);
    for (const QPoint& p : pixels) {
        surface.PSet(p.x(), p.y(), 0x102030 + p.x());
    }
    ChangedTiles::Pixels record;
    surface.Changes().Take(&record);
    EnlargeChanges(surface.image(), record, scale, device, keepOut);
    int changed = 0;
    QSet<QPoint> shown;
    for (const QPoint& p : pixels) {
        if (!keepOut.contains(p)) {
            shown.insert(p);
        }
    }
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QPoint at(x / scale, y / scale);
            if (shown.contains(at)) {
                QCOMPARE(device.pixel(x, y), surface.image().pixel(at));
            } else {
                QCOMPARE(device.pixel(x, y), untouched);
            }
            changed += device.pixel(x, y) != untouched ? 1 : 0;
        }
    }
    QCOMPARE(changed, int(shown.size()) * scale * scale);
    QVERIFY(keepOut.isEmpty() || shown.size() < QSet<QPoint>(pixels.begin(), pixels.end()).size());
}

// A device picture that starts as the whole picture enlarged and then gets only the recorded
// changes holds, after each of many rounds of random writes, exactly the picture enlarged: no
// change is left out, however the writes fall on tiles, edges and earlier writes.
void TstSurface::enlargedChangesLeaveNothingStale_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("keepOut");
    QTest::newRow("scale 2") << 2 << QSize(100, 60) << QRect();
    QTest::newRow("scale 2, edges cut through tiles") << 2 << QSize(103, 61) << QRect();
    QTest::newRow("scale 3, wider than a word of tiles") << 3 << QSize(1030, 21) << QRect();
    QTest::newRow("scale 1, a bar kept out") << 1 << QSize(100, 60) << QRect(0, 0, 100, 9);
    QTest::newRow("scale 2, a block kept out across tiles")
        << 2 << QSize(103, 61) << QRect(13, 7, 40, 20);
}

void TstSurface::enlargedChangesLeaveNothingStale() {
    QFETCH(int, scale);
    QFETCH(QSize, size);
    QFETCH(QRect, keepOut);
    Surface surface(size.width(), size.height());
    surface.SetBackColor(65280);
    surface.Cls();
    surface.Changes().Take();
    // Whatever covers keepOut on the device picture must stay there.
    const QRgb cover = qRgb(9, 8, 7);
    const auto expected = [&] {
        QImage image = Enlarged(surface.image(), scale);
        QPainter(&image).fillRect(QRect(keepOut.topLeft() * scale, keepOut.size() * scale),
                                  QColor(cover));
        return image;
    };
    QImage device = expected();
    QRandomGenerator random(2026);
    ChangedTiles::Pixels record;
    for (int round = 0; round < 60; ++round) {
        const int writes = random.bounded(1, 40);
        for (int i = 0; i < writes; ++i) {
            // Some writes land near the last ones, as falling flakes do.
            const int x = random.bounded(size.width());
            const int y = random.bounded(size.height());
            surface.PSet(x, y, random.bounded(3) == 0 ? 0 : int(random.bounded(1 << 24)));
            surface.PSet(std::min(x + 1, size.width() - 1), y, 16777215);
        }
        if (round % 17 == 16) {
            surface.SetDrawWidth(2);
            surface.Line(0, 0, float(size.width()), float(size.height()));
            surface.SetDrawWidth(1);
        }
        surface.Changes().Take(&record);
        EnlargeChanges(surface.image(), record, scale, device, keepOut);
        QVERIFY2(device == expected(), qPrintable(QString::number(round)));
    }
}

// A rectangle enlarged into memory of its own: each device pixel, row after row, has the colour
// of the picture's pixel its block stands for, and nothing is written past the rectangle.
void TstSurface::enlargedRectangleComesRowByRow_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("scale 1") << 1 << QRect(5, 3, 17, 9);
    QTest::newRow("scale 2") << 2 << QRect(5, 3, 17, 9);
    QTest::newRow("scale 3, one pixel") << 3 << QRect(36, 22, 1, 1);
    QTest::newRow("scale 3, a column") << 3 << QRect(0, 0, 1, 23);
}

void TstSurface::enlargedRectangleComesRowByRow() {
    QFETCH(int, scale);
    QFETCH(QRect, rect);
    QImage picture(37, 23, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, random.generate() | 0xff000000u);
        }
    }
    const int width = rect.width() * scale;
    const int height = rect.height() * scale;
    const uint32_t guard = 0x5a5a5a5au;
    std::vector<uint32_t> out(size_t(width) * size_t(height) + 8, guard);
    EnlargeRectTo(picture, rect, scale, out.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QCOMPARE(out[size_t(y) * size_t(width) + size_t(x)],
                     uint32_t(picture.pixel(rect.x() + x / scale, rect.y() + y / scale)));
        }
    }
    for (size_t i = size_t(width) * size_t(height); i < out.size(); ++i) {
        QCOMPARE(out[i], guard);
    }
}

void TstSurface::seeThroughKeepsBlackTransparent_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("fewest");  // pixels that are not black afterwards
    QTest::addColumn<int>("most");
    QTest::newRow("erasing a pixel") << 0 << 0 << 0;
    QTest::newRow("clearing") << 1 << 0 << 0;
    QTest::newRow("a picture with black in it") << 2 << 2 << 2;
    QTest::newRow("text") << 3 << 10 << 1200;
    QTest::newRow("a wide dot, and a black one over it") << 4 << 5 << 30;
    QTest::newRow("a new size") << 5 << 1 << 1;
}

void TstSurface::seeThroughKeepsBlackTransparent() {
    QFETCH(int, operation);
    QFETCH(int, fewest);
    QFETCH(int, most);
    Surface s(40, 30);
    s.PSet(3, 3, 16777215);
    s.SetSeeThrough(true);
    QVERIFY(s.SeeThrough());
    s.SetForeColor(65280);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(4, 4, 0xffffffff);
    switch (operation) {
        case 0:
            s.PSet(3, 3, 0);
            break;
        case 1:
            s.Cls();
            break;
        case 2:
            s.PaintPicture(picture, 5, 5, 10, 10);
            break;
        case 3:
            s.SetFont(GreetingFont());
            s.Print(QStringLiteral("Snow"));
            break;
        case 4:
            s.SetDrawWidth(5);
            s.PSet(20, 20);
            s.SetDrawWidth(3);
            s.PSet(20, 20, 0);
            break;
        default:
            s.Resize(50, 40);
            break;
    }
    // Black is fully transparent and every other colour opaque, wherever it came from.
    int drawn = 0;
    for (int y = 0; y < s.image().height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(s.image().constScanLine(y));
        for (int x = 0; x < s.image().width(); ++x) {
            if (s.Point(x, y) == 0) {
                QCOMPARE(row[x], 0u);
            } else {
                QCOMPARE(row[x] >> 24, 0xffu);
                ++drawn;
            }
        }
    }
    // The white pixel from before, where it is left, and what the operation drew.
    QVERIFY2(drawn >= fewest && drawn <= most, qPrintable(QString::number(drawn)));
    // Shown opaque again, every pixel has its alpha back.
    s.SetSeeThrough(false);
    for (int y = 0; y < s.image().height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(s.image().constScanLine(y));
        QVERIFY(
            std::all_of(row, row + s.image().width(), [](uint32_t p) { return p >> 24 == 0xff; }));
    }
}

QTEST_MAIN(TstSurface)
#include "tst_surface.moc"
