// The drawing surface's contract: pixels, colours, lines, text, pictures and clearing.
#include <QtTest>

#include "platform/surface.h"
#include "ui/fonts.h"

class TstSurface : public QObject {
    Q_OBJECT
  private slots:
    void pointOutsideIsMinusOne_data();
    void pointOutsideIsMinusOne();
    void coloursKeepRedInTheLowByte();
    void wideLineHasExactColourAndWidth();
    void clsFillsWithBackColour();
    void paintPictureScalesAndCopiesBlackToo();
    void printDrawsOnlyGlyphsInForeColour();
    void paintingAfterACopyKeepsTheSurfaceLive();
    void changedRegionCoversEveryChangedPixel();
    void resizeKeepsWhatBothSizesShare();
    void pixelsLiveInTheMakersImages();
    void changedTilesAcrossWords_data();
    void changedTilesAcrossWords();
};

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

void TstSurface::paintingAfterACopyKeepsTheSurfaceLive() {
    Surface surface(10, 10);
    const QImage kept = surface.image();  // shares the pixels for now
    surface.SetForeColor(65280);
    surface.SetDrawWidth(3);
    surface.Line(0, 5, 9, 5);  // painting gives the surface pixels of its own
    surface.SetDrawWidth(1);
    surface.PSet(1, 1, 255);
    QCOMPARE(surface.Point(1, 1), 255);
    QCOMPARE(surface.image().pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(kept.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(kept.pixel(5, 5), qRgb(0, 0, 0));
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
    // Anything drawn by other means shows the whole surface again.
    surface.Line(1, 1, 5, 5);
    QCOMPARE(surface.Changes().Take(), QRegion(0, 0, 100, 50));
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

QTEST_MAIN(TstSurface)
#include "tst_surface.moc"
