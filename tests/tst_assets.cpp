#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtEndian>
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

// The generator's icon theme folder and Windows icon inside its output folder.
const QString kThemeFolder = QStringLiteral("hicolor");
const QString kWindowsIcon = QStringLiteral("windows/driftmere.ico");

// Runs the generator into dir, with the icon theme in dir/hicolor and the Windows icon in
// dir/windows; returns its exit code, or -1 when it could not run.
int RunGenerator(const QString& dir) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(DRIFTMERE_ARTGEN),
                  {dir, QStringLiteral("--icon-theme"), QDir(dir).filePath(kThemeFolder),
                   QStringLiteral("--windows-icon"), QDir(dir).filePath(kWindowsIcon)});
    if (!process.waitForFinished(100000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

// The files below dir, as paths relative to it, sorted.
QStringList FilesBelow(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The committed icon of the icon theme at that size.
QImage ThemeIcon(int size) {
    return QImage(
        QStringLiteral(DRIFTMERE_ICON_THEME_DIR "/%1x%1/apps/" DRIFTMERE_APP_ID ".png").arg(size));
}

// Walking from a pixel one step at a time, how many partly transparent pixels come before the
// first opaque one; -1 when none is opaque.
int SoftPixelsBeforeEdge(const QImage& image, QPoint from, QPoint step) {
    int soft = 0;
    for (QPoint at = from; image.rect().contains(at); at += step) {
        const int alpha = qAlpha(image.pixel(at));
        if (alpha == 255) return soft;
        soft += alpha > 0 ? 1 : 0;
    }
    return -1;
}

// The mean difference per colour channel of two images of one size, drawn over mid grey.
double MeanDifference(const QImage& a, const QImage& b) {
    auto onGrey = [](const QImage& image) {
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(QColor(128, 128, 128));
        QPainter p(&out);
        p.drawImage(0, 0, image);
        return out;
    };
    const QImage x = onGrey(a);
    const QImage y = onGrey(b);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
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
    void themeIcons_data();
    void themeIcons();
    void windowsIconHoldsTheThemeIcons();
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

void TestAssets::themeIcons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
    }
}

void TestAssets::themeIcons() {
    QFETCH(int, size);
    const QImage icon = ThemeIcon(size);
    QVERIFY2(!icon.isNull(), "no icon in the folder of its size");
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size - 1, 0)), 0);

    // Drawn at its own size: the case's outline goes from transparent to opaque within one
    // pixel on the left, the right and the top, where an enlarged smaller icon would fade over
    // two or more.
    const int middle = size / 2;
    const struct {
        QPoint from;
        QPoint step;
    } edges[] = {{QPoint(0, middle), QPoint(1, 0)},
                 {QPoint(size - 1, middle), QPoint(-1, 0)},
                 {QPoint(middle, 0), QPoint(0, 1)}};
    for (const auto& edge : edges) {
        const int soft = SoftPixelsBeforeEdge(icon, edge.from, edge.step);
        QVERIFY2(soft >= 0 && soft <= 1, qPrintable(QString::number(soft)));
    }

    // The same monitor as the program's 32-pixel window icon: the larger ones, made small,
    // differ from it by a few levels on average; the 16-pixel one, its own simplification,
    // keeps the colour wheel on a dark screen in the middle.
    const QImage window = assets::ProgramIconImages()[1];
    if (size >= 32) {
        const QImage small = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = MeanDifference(small, window);
        QVERIFY2(difference < 12, qPrintable(QString::number(difference)));
    } else {
        QVERIFY(Histogram(icon.copy(6, 5, 4, 3)).size() >= 8);
        QVERIFY(qGray(icon.pixel(4, 4)) < 48 && qGray(icon.pixel(11, 8)) < 48);
    }
    // Smooth shading needs many colours where there is room for them.
    if (size >= 32) {
        const int colours = int(Histogram(icon).size());
        QVERIFY2(colours >= std::min(size * 8, 1000), qPrintable(QString::number(colours)));
    }
}

void TestAssets::windowsIconHoldsTheThemeIcons() {
    const QByteArray ico = ReadAll(QStringLiteral(DRIFTMERE_WINDOWS_ICON));
    QVERIFY2(ico.size() > 6, "no icon file");
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    QCOMPARE(u16(0), quint16(0));
    QCOMPARE(u16(2), quint16(1));  // an icon
    QCOMPARE(u16(4), quint16(4));
    QVERIFY(ico.size() >= 6 + 4 * 16);
    // Each entry in 32 bits inside the file; the small ones as bitmaps that every part of Windows
    // reads, the large one as PNG.
    QList<int> sizes;
    for (int i = 0; i < 4; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int size = quint8(ico[entry]) == 0 ? 256 : quint8(ico[entry]);
        sizes << size;
        QCOMPARE(quint8(ico[entry + 1]), quint8(ico[entry]));
        QCOMPARE(u16(entry + 6), quint16(32));
        const quint32 length = u32(entry + 8);
        const quint32 offset = u32(entry + 12);
        QVERIFY(offset + quint64(length) <= quint64(ico.size()));
        const QByteArray data = ico.mid(offset, length);
        if (size == 256) {
            QVERIFY(data.startsWith("\x89PNG\r\n\x1a\n"));
        } else {
            QCOMPARE(qFromLittleEndian<quint32>(data.constData()), quint32(40));
            QCOMPARE(qFromLittleEndian<qint32>(data.constData() + 8), qint32(2 * size));
            QCOMPARE(qFromLittleEndian<quint16>(data.constData() + 14), quint16(32));
        }
    }
    QCOMPARE(sizes, (QList<int>{16, 32, 48, 256}));

    // Read back by Qt's own icon reader, every image is the icon theme's image of its size.
    QImageReader reader(QStringLiteral(DRIFTMERE_WINDOWS_ICON), "ico");
    QCOMPARE(reader.imageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(sizes[i], sizes[i]));
        QVERIFY2(SamePixels(image, ThemeIcon(sizes[i])), qPrintable(QString::number(sizes[i])));
    }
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

    // The icon theme: the same files as committed, byte for byte, and no others.
    const QString firstTheme = QDir(first.path()).filePath(kThemeFolder);
    const QString secondTheme = QDir(second.path()).filePath(kThemeFolder);
    const QStringList icons = FilesBelow(firstTheme);
    QCOMPARE(icons, FilesBelow(QStringLiteral(DRIFTMERE_ICON_THEME_DIR)));
    QCOMPARE(icons, FilesBelow(secondTheme));
    QVERIFY(icons.contains(QStringLiteral("256x256/apps/" DRIFTMERE_APP_ID ".png")));
    for (const QString& name : icons) {
        const QByteArray bytes = ReadAll(QDir(firstTheme).filePath(name));
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(bytes == ReadAll(QDir(secondTheme).filePath(name)),
                 qPrintable(name + QStringLiteral(" differs between two runs")));
        QVERIFY2(bytes == ReadAll(QStringLiteral(DRIFTMERE_ICON_THEME_DIR "/") + name),
                 qPrintable(name + QStringLiteral(" differs from the committed file")));
    }

    // The Windows icon.
    const QByteArray ico = ReadAll(QDir(first.path()).filePath(kWindowsIcon));
    QVERIFY(!ico.isEmpty());
    QVERIFY2(ico == ReadAll(QDir(second.path()).filePath(kWindowsIcon)),
             "the Windows icon differs between two runs");
    QVERIFY2(ico == ReadAll(QStringLiteral(DRIFTMERE_WINDOWS_ICON)),
             "the Windows icon differs from the committed file");
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
