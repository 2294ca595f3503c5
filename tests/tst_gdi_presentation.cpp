// Showing pictures on Windows straight from GDI's DIB sections, on a real display (under Wine on
// an X server in the tests); at a scale of 1, and at the scale QT_SCALE_FACTOR gives, where every
// pixel of the picture is a block of screen pixels.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/display/windows/gdi_port.h"
#include "support/direct_path_checks.h"

namespace {
using direct_checks::Stage;

// Whether the way runs at the scale the test runs at (QT_SCALE_FACTOR, when set).
bool AtTheScaleAsked(Stage& stage) {
    const double expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
    return stage.path() != nullptr && stage.window().devicePixelRatioF() == expected &&
           stage.probe().Scale() == qRound(expected);
}

// What the window shows, read back through its device context.
QImage WindowPixels(const QWidget& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
}  // namespace

class TstGdiPresentation : public QObject {
    Q_OBJECT
  private slots:
    void showsExactlyTheRegion_data();
    void showsExactlyTheRegion();
    void followedChangesShowTheWholePicture_data();
    void followedChangesShowTheWholePicture();
    void picturesLiveInDibSections();
    void ordinaryPicturesAreDescribedWithinThemselves_data();
    void ordinaryPicturesAreDescribedWithinThemselves();
};

void TstGdiPresentation::showsExactlyTheRegion_data() {
    QTest::addColumn<bool>("dib");
    QTest::addColumn<QPoint>("origin");  // the picture's point at the window's top-left corner
    QTest::newRow("picture in a DIB section") << true << QPoint();
    QTest::newRow("picture in ordinary memory") << false << QPoint();
    QTest::newRow("DIB section, window below a band") << true << QPoint(0, 27);
    QTest::newRow("ordinary, window below a band") << false << QPoint(0, 27);
}

void TstGdiPresentation::showsExactlyTheRegion() {
    QFETCH(bool, dib);
    QFETCH(QPoint, origin);
    Stage stage(MakeGdiPort);
    QVERIFY2(AtTheScaleAsked(stage), "no direct way at the scale asked for");
    QVERIFY(stage.ShowUp());
    QCOMPARE(stage.path()->Name(), "gdi-direct");
    // At a scale of 1 the surface itself lives in a DIB section.
    QCOMPARE(stage.probe().Owns(stage.surface().image()), stage.probe().Scale() == 1);
    direct_checks::ShowsExactlyTheRegion(stage.probe(), stage.window(), dib, origin, WindowPixels);
}

void TstGdiPresentation::followedChangesShowTheWholePicture_data() {
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("whole picture") << QPoint();
    QTest::newRow("window below a band") << QPoint(0, 27);
}

void TstGdiPresentation::followedChangesShowTheWholePicture() {
    QFETCH(QPoint, origin);
    Stage stage(MakeGdiPort);
    QVERIFY2(AtTheScaleAsked(stage), "no direct way at the scale asked for");
    QVERIFY(stage.ShowUp());
    direct_checks::FollowedChangesShowTheWholePicture(stage.probe(), stage.window(), origin,
                                                      WindowPixels);
}

// The pictures the way makes are black, of the size asked, in DIB sections, and stay usable after
// the way is gone (the surface outlives it); a size of nothing gives no picture.
void TstGdiPresentation::picturesLiveInDibSections() {
    Stage stage(MakeGdiPort);
    QVERIFY(stage.path() != nullptr);
    QVERIFY(stage.ShowUp());
    DirectPathProbe path = stage.probe();
    QVERIFY(path.NewImage(QSize()).isNull());
    QImage picture = path.NewImage(QSize(1920, 1080));
    QVERIFY(path.Owns(picture));
    QCOMPARE(picture.size(), QSize(1920, 1080));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture.pixel(1919, 1079) & 0xffffffu, 0u);
    QCOMPARE(picture.pixel(0, 0) & 0xffffffu, 0u);
    stage.DropPath();
    picture.fill(qRgb(1, 2, 3));
    QCOMPARE(picture.pixel(1919, 1079), qRgb(1, 2, 3));
    const QImage copy = picture;
    picture = QImage();
    QCOMPARE(copy.pixel(5, 5), qRgb(1, 2, 3));
}

void TstGdiPresentation::ordinaryPicturesAreDescribedWithinThemselves_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stride");  // pixels a row, the picture's width or more
    QTest::addColumn<QRect>("rect");
    QTest::newRow("top-left corner") << QSize(200, 100) << 200 << QRect(0, 0, 30, 20);
    QTest::newRow("middle") << QSize(200, 100) << 200 << QRect(60, 40, 50, 10);
    QTest::newRow("last rows, to the right edge")
        << QSize(200, 100) << 200 << QRect(150, 90, 50, 10);
    QTest::newRow("last pixel") << QSize(200, 100) << 200 << QRect(199, 99, 1, 1);
    QTest::newRow("last row, padded rows") << QSize(200, 100) << 208 << QRect(120, 99, 80, 1);
}

// For a picture GDI does not know (not a DIB section), the rows given to GDI lie within the
// picture's memory and the rectangle within them, whatever rectangle is shown; the pixels GDI
// reads at the column given are the rectangle's.
void TstGdiPresentation::ordinaryPicturesAreDescribedWithinThemselves() {
    QFETCH(QSize, size);
    QFETCH(int, stride);
    QFETCH(QRect, rect);
    std::vector<uint32_t> memory(size_t(stride) * size_t(size.height()));
    for (size_t i = 0; i < memory.size(); ++i) {
        memory[i] = 0xff000000u | static_cast<uint32_t>(i);
    }
    const QImage picture(reinterpret_cast<const uchar*>(memory.data()), size.width(), size.height(),
                         stride * 4, QImage::Format_RGB32);

    const GdiRows rows = GdiRowsOf(picture, rect);
    const uint32_t* begin = memory.data();
    const uint32_t* end = begin + memory.size();
    QVERIFY(rows.first >= begin);
    QVERIFY2(rows.first + size_t(rows.stride) * size_t(rows.rows) <= end,
             "the rows described run past the picture's end");
    QVERIFY(rows.column >= 0 && rows.column + rect.width() <= rows.stride);
    QCOMPARE(rows.rows, rect.height());
    for (int y = 0; y < rect.height(); ++y) {
        for (int x : {0, rect.width() - 1}) {
            QCOMPARE(rows.first[size_t(y) * size_t(rows.stride) + size_t(rows.column + x)],
                     picture.pixel(rect.x() + x, rect.y() + y));
        }
    }
}

QTEST_MAIN(TstGdiPresentation)
#include "tst_gdi_presentation.moc"
