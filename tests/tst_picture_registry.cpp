// The registry of pictures a display system's port makes (PictureRegistry): a picture is found
// by its pixels while any copy of it lives, and its memory goes back once, when the last copy
// goes, whether or not the registry is still there. No display: the "memory" is ordinary memory
// and the handle a number.
#include <QTest>
#include <memory>
#include <vector>

#include "platform/display/picture_registry.h"

// How many of a registry's pictures are alive.
struct PictureRegistryProbe {
    template <typename Handle>
    static size_t Live(const PictureRegistry<Handle>& registry) {
        return registry.pictures_->live.size();
    }
};

namespace {
// The handles given back, in order.
std::vector<int> released;

void Release(const int& handle) {
    released.push_back(handle);
}

// Pixels for a picture of that size, as a display system would give them.
std::unique_ptr<uchar[]> Pixels(QSize size) {
    return std::make_unique<uchar[]>(size_t(size.width()) * 4 * size_t(size.height()));
}
}  // namespace

class TstPictureRegistry : public QObject {
    Q_OBJECT
  private slots:
    void init() { released.clear(); }
    void findsEachPictureByItsPixels();
    void forgetsAPictureWithItsLastCopy_data();
    void forgetsAPictureWithItsLastCopy();
    void aPictureMayOutliveTheRegistry();
};

void TstPictureRegistry::findsEachPictureByItsPixels() {
    PictureRegistry<int> registry(Release);
    const QSize size(8, 4);
    auto first = Pixels(size);
    auto second = Pixels(size);
    const QImage one = registry.Adopt(first.get(), size, 32, 11);
    const QImage two = registry.Adopt(second.get(), size, 32, 22);
    QCOMPARE(one.size(), size);
    QCOMPARE(one.format(), QImage::Format_RGB32);
    QCOMPARE(one.constBits(), first.get());
    QCOMPARE(registry.Find(one), std::optional<int>(11));
    QCOMPARE(registry.Find(two), std::optional<int>(22));
    QCOMPARE(PictureRegistryProbe::Live(registry), size_t{2});
    // Anything else is ordinary memory: a picture of its own, a copy with pixels of its own (a
    // detached one), a picture over the registered pixels from their second row on, nothing.
    QImage ordinary(size, QImage::Format_RGB32);
    ordinary.fill(Qt::black);
    QCOMPARE(registry.Find(ordinary), std::nullopt);
    QImage detached = one;
    detached.setPixel(0, 0, qRgb(1, 2, 3));
    QVERIFY(detached.constBits() != one.constBits());
    QCOMPARE(registry.Find(detached), std::nullopt);
    const QImage below(first.get() + 32, 8, 3, 32, QImage::Format_RGB32);
    QCOMPARE(registry.Find(below), std::nullopt);
    QCOMPARE(registry.Find(QImage()), std::nullopt);
    QVERIFY(released.empty());
}

void TstPictureRegistry::forgetsAPictureWithItsLastCopy_data() {
    QTest::addColumn<int>("copies");  // besides the picture itself
    QTest::newRow("no copy") << 0;
    QTest::newRow("one copy") << 1;
    QTest::newRow("three copies") << 3;
}

void TstPictureRegistry::forgetsAPictureWithItsLastCopy() {
    QFETCH(int, copies);
    PictureRegistry<int> registry(Release);
    const QSize size(5, 5);
    auto pixels = Pixels(size);
    auto others = Pixels(size);
    const QImage other = registry.Adopt(others.get(), size, 20, 2);
    QImage picture = registry.Adopt(pixels.get(), size, 20, 1);
    std::vector<QImage> kept(size_t(copies), picture);
    picture = QImage();
    for (int i = 0; i < copies; ++i) {
        // Every copy still shows the registered pixels, and finds the picture.
        QVERIFY(released.empty());
        QCOMPARE(registry.Find(kept.back()), std::optional<int>(1));
        kept.pop_back();
    }
    // The last copy is gone: handed back once, forgotten; the other picture stays.
    QCOMPARE(released, std::vector<int>{1});
    QCOMPARE(PictureRegistryProbe::Live(registry), size_t{1});
    QCOMPARE(registry.Find(other), std::optional<int>(2));
    // New pixels at the same place are another picture.
    const QImage again = registry.Adopt(pixels.get(), size, 20, 3);
    QCOMPARE(registry.Find(again), std::optional<int>(3));
}

// The surface keeps its picture after the way that made it is gone: the picture stays usable,
// and its memory goes back when it goes (ASan sees any use of the registry's freed list).
void TstPictureRegistry::aPictureMayOutliveTheRegistry() {
    const QSize size(6, 3);
    auto pixels = Pixels(size);
    QImage picture;
    {
        PictureRegistry<int> registry(Release);
        picture = registry.Adopt(pixels.get(), size, 24, 7);
        const QImage copy = picture;
        QCOMPARE(registry.Find(copy), std::optional<int>(7));
    }
    QVERIFY(released.empty());
    picture.setPixel(5, 2, qRgb(9, 8, 7));
    QCOMPARE(picture.pixel(5, 2), qRgb(9, 8, 7));
    picture = QImage();
    QCOMPARE(released, std::vector<int>{7});
}

QTEST_MAIN(TstPictureRegistry)
#include "tst_picture_registry.moc"
