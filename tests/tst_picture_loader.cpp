// Loading the user's ground picture: every kind of BMP file image editors write, and files that
// are damaged, lie about their size, declare a huge size or are no picture at all. The fixtures
// in tests/data/bmp come from tools/make_bmp_fixtures.py.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/files/picture_loader.h"

namespace {

const QString kFixtures = QStringLiteral(DRIFTMERE_TEST_DATA "/bmp/");

enum class Kind { kColour, kMono, kAlpha };

// The picture every good fixture holds, drawn the same way the fixture script draws it: black,
// with coloured pixels in the corners, in the middle, a long run in row 3 and three mixed pixels
// in row 9.
QImage Expected(Kind kind) {
    QImage image(37, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(36, 0, qRgb(0, 255, 0));
    image.setPixel(0, 11, qRgb(0, 0, 255));
    image.setPixel(36, 11, qRgb(255, 255, 255));
    image.setPixel(18, 6, qRgb(255, 255, 0));
    image.setPixel(10, 9, qRgb(0, 255, 255));
    image.setPixel(11, 9, qRgb(244, 250, 188));
    image.setPixel(12, 9, qRgb(128, 128, 128));
    for (int x = 4; x < 32; ++x) image.setPixel(x, 3, qRgb(255, 0, 255));

    if (kind == Kind::kMono) {  // two colours: every coloured pixel is the pale one
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(0, 0, 0)) image.setPixel(x, y, qRgb(244, 250, 188));
            }
        }
    }
    if (kind == Kind::kAlpha) {  // transparent yellow shows black, half-transparent red is dark
        image.setPixel(18, 6, qRgb(0, 0, 0));
        image.setPixel(0, 0, qRgb(128, 0, 0));
    }
    return image;
}

int ChannelDistance(QRgb a, QRgb b) {
    return std::max(
        {qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
}

}  // namespace

class TstPictureLoader : public QObject {
    Q_OBJECT
  private slots:
    void loadsEveryKindEditorsWrite_data();
    void loadsEveryKindEditorsWrite();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void missingFileIsNamed();
    void folderIsNoPicture();
    void oversizedFileIsRefusedUnread();
};

void TstPictureLoader::loadsEveryKindEditorsWrite_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Kind>("kind");
    // How far a channel may be off: 16-bit files keep 5 or 6 bits a channel, and compositing a
    // half-transparent pixel on black may round either way.
    QTest::addColumn<int>("tolerance");

    QTest::newRow("1 bit") << "1bit.bmp" << Kind::kMono << 0;
    QTest::newRow("1 bit, bright colour first") << "1bit_bright_first.bmp" << Kind::kMono << 0;
    QTest::newRow("4 bit") << "4bit.bmp" << Kind::kColour << 0;
    QTest::newRow("4 bit RLE") << "4bit_rle.bmp" << Kind::kColour << 0;
    QTest::newRow("8 bit") << "8bit.bmp" << Kind::kColour << 0;
    QTest::newRow("8 bit RLE") << "8bit_rle.bmp" << Kind::kColour << 0;
    QTest::newRow("8 bit RLE, no end code") << "8bit_rle_no_end_code.bmp" << Kind::kColour << 0;
    QTest::newRow("8 bit, short palette, V5 header")
        << "8bit_short_palette_v5.bmp" << Kind::kColour << 0;
    QTest::newRow("16 bit 5-5-5") << "16bit_555.bmp" << Kind::kColour << 8;
    QTest::newRow("16 bit 5-5-5 bit fields") << "16bit_555_bitfields.bmp" << Kind::kColour << 8;
    QTest::newRow("16 bit 5-6-5 bit fields") << "16bit_565_bitfields.bmp" << Kind::kColour << 8;
    QTest::newRow("24 bit") << "24bit.bmp" << Kind::kColour << 0;
    QTest::newRow("24 bit top-down") << "24bit_top_down.bmp" << Kind::kColour << 0;
    QTest::newRow("24 bit, pixel offset 0") << "24bit_zero_offset.bmp" << Kind::kColour << 0;
    QTest::newRow("24 bit, V4 header") << "24bit_v4.bmp" << Kind::kColour << 0;
    QTest::newRow("32 bit") << "32bit.bmp" << Kind::kColour << 0;
    QTest::newRow("32 bit bit fields") << "32bit_bitfields.bmp" << Kind::kColour << 0;
    QTest::newRow("32 bit bit fields, BGRX order")
        << "32bit_bitfields_bgrx.bmp" << Kind::kColour << 0;
    QTest::newRow("32 bit alpha, V4 header") << "32bit_alpha_v4.bmp" << Kind::kAlpha << 2;
    QTest::newRow("32 bit alpha, V5 header") << "32bit_alpha_v5.bmp" << Kind::kAlpha << 2;
    QTest::newRow("OS/2 8 bit") << "os2_8bit.bmp" << Kind::kColour << 0;
    QTest::newRow("OS/2 24 bit") << "os2_24bit.bmp" << Kind::kColour << 0;
    // Read by content, like every picture: a PNG saved under a .bmp name is a valid picture.
    QTest::newRow("PNG named .bmp") << "png_named.bmp" << Kind::kColour << 0;
}

void TstPictureLoader::loadsEveryKindEditorsWrite() {
    QFETCH(QString, file);
    QFETCH(Kind, kind);
    QFETCH(int, tolerance);

    QImage picture;
    QString error = QStringLiteral("untouched");
    QVERIFY2(LoadPicture(kFixtures + file, &picture, &error), qPrintable(error));
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    const QImage expected = Expected(kind);
    QCOMPARE(picture.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb got = picture.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            if (ChannelDistance(got, want) > tolerance) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(want & 0xffffff, 6, 16, QLatin1Char('0'))));
            }
        }
    }
}

void TstPictureLoader::refusesBadFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    const QString incomplete = QStringLiteral("文件不完整");
    QTest::newRow("pixel data cut") << "bad_truncated_pixels.bmp" << incomplete;
    QTest::newRow("RLE stream cut") << "bad_truncated_rle.bmp" << incomplete;
    QTest::newRow("palette cut") << "bad_truncated_palette.bmp" << incomplete;
    QTest::newRow("header cut") << "bad_truncated_header.bmp" << QStringLiteral("文件头已损坏");
    QTest::newRow("declares more rows than it holds") << "bad_lies_about_size.bmp" << incomplete;
    // The size named in the message is known only from the header, before any decoding: the
    // decoder itself would refuse 100000 x 100000 without saying why.
    QTest::newRow("huge") << "bad_huge.bmp" << QStringLiteral("图片尺寸 100000 × 100000 太大");
    // For other formats QImageReader::size() tells before decoding.
    QTest::newRow("huge PNG") << "bad_huge_png.bmp"
                              << QStringLiteral("图片尺寸 100000 × 100000 太大");
    QTest::newRow("one side too long")
        << "bad_too_wide.bmp" << QStringLiteral("图片尺寸 16385 × 1 太大");
    QTest::newRow("too many pixels")
        << "bad_too_many_pixels.bmp" << QStringLiteral("图片尺寸 8192 × 2049 太大");
    // 8192 x 2048 is exactly the pixel limit: allowed, and so found to be incomplete.
    QTest::newRow("at the limit, cut") << "bad_at_limit_truncated.bmp" << incomplete;
    const QString badSize = QStringLiteral("宽度或高度无效");
    QTest::newRow("zero width") << "bad_zero_width.bmp" << badSize;
    QTest::newRow("negative width") << "bad_negative_width.bmp" << badSize;
    QTest::newRow("zero height") << "bad_zero_height.bmp" << badSize;
    QTest::newRow("7 bits a pixel") << "bad_depth.bmp" << QStringLiteral("不支持这种 BMP 格式");
    QTest::newRow("PNG cut") << "bad_truncated_png.bmp" << QStringLiteral("图片数据已损坏");
    const QString notPicture = QStringLiteral("不是可识别的图片格式");
    QTest::newRow("text") << "bad_text.bmp" << notPicture;
    QTest::newRow("random bytes") << "bad_noise.bmp" << notPicture;
    QTest::newRow("empty") << "bad_empty.bmp" << QStringLiteral("文件是空的");
}

void TstPictureLoader::refusesBadFiles() {
    QFETCH(QString, file);
    QFETCH(QString, reason);

    QImage picture(4, 4, QImage::Format_RGB32);  // a failure leaves no picture behind
    QString error;
    QVERIFY(!LoadPicture(kFixtures + file, &picture, &error));
    QVERIFY(picture.isNull());
    QVERIFY2(error.startsWith(QStringLiteral("无法读取图片文件 %1：").arg(file)),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TstPictureLoader::missingFileIsNamed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture;
    QString error;
    QVERIFY(!LoadPicture(dir.filePath(QStringLiteral("snowtemp.bmp")), &picture, &error));
    QVERIFY(picture.isNull());
    QCOMPARE(error, QStringLiteral("找不到文件 snowtemp.bmp"));
}

void TstPictureLoader::folderIsNoPicture() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("snowtemp.bmp")));
    QImage picture;
    QString error;
    QVERIFY(!LoadPicture(dir.filePath(QStringLiteral("snowtemp.bmp")), &picture, &error));
    QCOMPARE(error, QStringLiteral("无法读取图片文件 snowtemp.bmp：不是普通文件"));
}

void TstPictureLoader::oversizedFileIsRefusedUnread() {
    // A sparse file: a valid BMP at its start, then nothing on disk up to 300 MB. Refused by its
    // size alone, although its header is fine.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("snowtemp.bmp"));
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("24bit.bmp"), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(300LL * 1024 * 1024));
    file.close();
    QImage picture;
    QString error;
    QVERIFY(!LoadPicture(path, &picture, &error));
    QVERIFY(picture.isNull());
    QCOMPARE(error, QStringLiteral("无法读取图片文件 snowtemp.bmp：文件太大"));
}

QTEST_GUILESS_MAIN(TstPictureLoader)
#include "tst_picture_loader.moc"
