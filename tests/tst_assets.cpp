#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "ui/assets/assets.h"

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kPaleYellow = qRgb(244, 250, 188);

// How often each colour occurs.
QHash<QRgb, qint64> Histogram(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) ++counts[line[x]];
    }
    return counts;
}

QRgb MostCommon(const QHash<QRgb, qint64>& counts) {
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

// True when some pixel of the rectangle is not black.
bool HasGround(const QImage& image, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) != 0) return true;
        }
    }
    return false;
}

bool SamePixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the generator into dir; returns its exit code, or -1 when it could not run.
int RunGenerator(const QString& dir) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(DRIFTMERE_ARTGEN), {dir});
    if (!process.waitForFinished(100000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

}  // namespace

class TestAssets : public QObject {
    Q_OBJECT

  private slots:
    void groundPictureSize_data();
    void groundPictureSize();
    void otherIndicesGiveNoPicture_data();
    void otherIndicesGiveNoPicture();
    void templateHoldsExactlyItsTwoColours();
    void pictureColours_data();
    void pictureColours();
    void figuresFillTheWidthAndHeight();
    void handPointer();
    void iconImages_data();
    void iconImages();
    void iconsShowTheRichImage();
    void shippedTemplateFileIsPictureZero();
    void generatorIsDeterministicAndMatchesTheCommittedFiles();
};

void TestAssets::groundPictureSize_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::newRow("template") << 0 << QSize(1024, 199);
    QTest::newRow("figures") << 1 << QSize(1024, 199);
    QTest::newRow("drawing hint") << 2 << QSize(1024, 137);
}

void TestAssets::groundPictureSize() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    const QImage picture = assets::GroundPicture(index);
    QVERIFY2(!picture.isNull(), "the picture did not load from the program's resources");
    QCOMPARE(picture.size(), size);
}

void TestAssets::otherIndicesGiveNoPicture_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("3") << 3;
    QTest::newRow("30") << 30;
}

void TestAssets::otherIndicesGiveNoPicture() {
    QFETCH(int, index);
    QVERIFY(assets::GroundPicture(index).isNull());
}

void TestAssets::templateHoldsExactlyItsTwoColours() {
    const QHash<QRgb, qint64> counts = Histogram(assets::GroundPicture(0));
    QList<QRgb> colours = counts.keys();
    std::sort(colours.begin(), colours.end());
    QCOMPARE(colours, (QList<QRgb>{kBlack, kPaleYellow}));
    QCOMPARE(MostCommon(counts), kBlack);
}

void TestAssets::pictureColours_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("figures") << 1;
    QTest::newRow("drawing hint") << 2;
}

void TestAssets::pictureColours() {
    QFETCH(int, index);
    const QHash<QRgb, qint64> counts = Histogram(assets::GroundPicture(index));
    QVERIFY2(counts.size() <= 256, qPrintable(QString::number(counts.size())));
    // Drawn in many colours, not a handful, on pure black.
    QVERIFY2(counts.size() > 64, qPrintable(QString::number(counts.size())));
    QCOMPARE(MostCommon(counts), kBlack);
}

void TestAssets::figuresFillTheWidthAndHeight() {
    const QImage picture = assets::GroundPicture(1);
    QVERIFY(!picture.isNull());
    // Nine figures spread evenly: each ninth of the width holds one, and the figures reach from
    // near the top edge to near the bottom edge.
    for (int i = 0; i < 9; ++i) {
        const int left = picture.width() * i / 9;
        const int right = picture.width() * (i + 1) / 9;
        QVERIFY2(HasGround(picture, QRect(left, 90, right - left, 20)),
                 qPrintable(QString::number(i)));
    }
    QVERIFY(HasGround(picture, QRect(0, 0, picture.width(), 14)));
    QVERIFY(HasGround(picture, QRect(0, picture.height() - 8, picture.width(), 8)));
}

void TestAssets::handPointer() {
    const QCursor cursor = assets::HandCursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(12, 9));
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // The hot spot is on the hand, and the hand has only black and white in it, with
    // transparency around it.
    QCOMPARE(qAlpha(image.pixel(12, 9)), 255);
    QCOMPARE(qAlpha(image.pixel(12, 8)), 0);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    QList<QRgb> colours = Histogram(image).keys();
    std::sort(colours.begin(), colours.end());
    QCOMPARE(colours, (QList<QRgb>{qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

void TestAssets::iconImages_data() {
    QTest::addColumn<QList<QImage>>("images");
    QTest::newRow("program") << assets::ProgramIconImages();
    QTest::newRow("settings") << assets::SettingsIconImages();
}

void TestAssets::iconImages() {
    QFETCH(QList<QImage>, images);
    QCOMPARE(images.size(), 2);
    for (const QImage& image : images) {
        QCOMPARE(image.size(), QSize(32, 32));
        // Transparent outside the monitor.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(31, 0)), 0);
    }
    const int few = int(Histogram(images[0]).size());
    const int many = int(Histogram(images[1]).size());
    QVERIFY2(few <= 16, qPrintable(QString::number(few)));
    QVERIFY2(many > 16 && many <= 256, qPrintable(QString::number(many)));
    // Both icons share the 16-colour monitor with its white screen.
    QVERIFY(SamePixels(images[0], assets::ProgramIconImages()[0]));
    QCOMPARE(images[0].pixel(16, 12), qRgb(255, 255, 255));
}

void TestAssets::iconsShowTheRichImage() {
    QVERIFY(!SamePixels(assets::ProgramIconImages()[1], assets::SettingsIconImages()[1]));
    QVERIFY(QGuiApplication::primaryScreen()->depth() > 4);
    const struct {
        QIcon icon;
        QList<QImage> images;
    } cases[] = {{assets::ProgramIcon(), assets::ProgramIconImages()},
                 {assets::SettingsIcon(), assets::SettingsIconImages()}};
    for (const auto& c : cases) {
        QVERIFY(!c.icon.isNull());
        QCOMPARE(c.icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        QVERIFY(SamePixels(c.icon.pixmap(32, 32).toImage(), c.images[1]));
        QCOMPARE(c.icon.pixmap(16, 16).size(), QSize(16, 16));
    }
}

void TestAssets::shippedTemplateFileIsPictureZero() {
    const QString path = QStringLiteral(DRIFTMERE_ASSETS_DIR "/snowtemp.bmp");
    QCOMPARE(ReadAll(path).left(2), QByteArray("BM"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(1024, 199));
    QVERIFY(SamePixels(image, assets::GroundPicture(0)));
}

void TestAssets::generatorIsDeterministicAndMatchesTheCommittedFiles() {
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    QCOMPARE(RunGenerator(first.path()), 0);
    QCOMPARE(RunGenerator(second.path()), 0);
    const QStringList names = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names, QDir(second.path()).entryList(QDir::Files, QDir::Name));
    QVERIFY(names.contains(QStringLiteral("snowtemp.bmp")));
    QVERIFY(names.contains(QStringLiteral("ground1.png")));
    for (const QString& name : names) {
        const QByteArray bytes = ReadAll(QDir(first.path()).filePath(name));
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(bytes == ReadAll(QDir(second.path()).filePath(name)),
                 qPrintable(name + QStringLiteral(" differs between two runs")));
        QVERIFY2(bytes == ReadAll(QStringLiteral(DRIFTMERE_ASSETS_DIR "/") + name),
                 qPrintable(name + QStringLiteral(" differs from the committed file")));
    }
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
