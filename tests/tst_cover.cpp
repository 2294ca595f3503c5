// What a cover (the menu bar over the surface) takes out of a present: its part on the window,
// nothing while it is hidden, mapped outward to the surface's pixels at a fractional scale.
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/display/cover.h"

class TstCover : public QObject {
    Q_OBJECT
  private slots:
    void takesOutWhatTheCoverHides_data();
    void takesOutWhatTheCoverHides();
};

void TstCover::takesOutWhatTheCoverHides_data() {
    QTest::addColumn<QRect>("geometry");  // the cover's, in the window; none when null
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("onWindow");  // CoverRect
    QTest::addColumn<QRect>("taken");     // out of the whole surface, in its pixels
    const QRect bar(0, 0, 300, 27);
    QTest::newRow("no cover") << QRect() << false << 1.0 << QRect() << QRect();
    QTest::newRow("hidden") << bar << true << 1.0 << QRect() << QRect();
    QTest::newRow("along the top") << bar << false << 1.0 << bar << bar;
    QTest::newRow("past the right edge")
        << QRect(0, 0, 1000, 27) << false << 1.0 << QRect(0, 0, 400, 27) << QRect(0, 0, 400, 27);
    QTest::newRow("150%, outward to whole surface pixels")
        << QRect(10, 0, 101, 27) << false << 1.5 << QRect(10, 0, 101, 27) << QRect(15, 0, 152, 41);
    QTest::newRow("200%, surface pixels are the window's") << bar << false << 2.0 << bar << bar;
}

void TstCover::takesOutWhatTheCoverHides() {
    QFETCH(QRect, geometry);
    QFETCH(bool, hidden);
    QFETCH(double, ratio);
    QFETCH(QRect, onWindow);
    QFETCH(QRect, taken);
    QWidget window;
    window.resize(400, 200);
    std::unique_ptr<QWidget> cover;
    if (!geometry.isNull()) {
        cover = std::make_unique<QWidget>(&window);
        cover->setGeometry(geometry);
        cover->setVisible(!hidden);
    }
    QCOMPARE(CoverRect(window, cover.get()), onWindow);
    const SceneScale scale = SceneScale::For(ratio);
    const QRegion surface(QRect(QPoint(), scale.ToSurface(window.rect()).size()));
    QCOMPARE(WithoutCover(surface, window, cover.get(), scale), surface - taken);
}

QTEST_MAIN(TstCover)
#include "tst_cover.moc"
