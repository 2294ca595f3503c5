// Scene set-up, the ground picture, the switch and the clear, on a surface without a window.
#include <QtTest>

#include "platform/surface/surface.h"
#include "scene/snow_scene.h"
#include "support/fake_port.h"
#include "ui/scene_window/fonts.h"

namespace {
constexpr int32_t kGreen = 65280;

// A picture whose first and last rows and columns have colours of their own.
QImage MarkedPicture(QSize size, QRgb fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    for (int x = 0; x < size.width(); ++x) {
        image.setPixel(x, 0, qRgb(255, 0, 0));
        image.setPixel(x, size.height() - 1, qRgb(0, 0, 255));
    }
    return image;
}

QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

void WriteConfig(const QString& folder, const QByteArray& bytes) {
    QFile file(folder + QStringLiteral("/config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadConfig(const QString& folder) {
    QFile file(folder + QStringLiteral("/config.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CopySnowtemp(const QString& folder) {
    QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/ui/assets/snowtemp.bmp"),
                folder + QStringLiteral("/snowtemp.bmp"));
}

// The bounding box of the pixels of one colour.
QRect InkBox(const Surface& surface, int32_t color, QRect within) {
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (surface.Point(x, y) == color) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

struct Fixture {
    explicit Fixture(QSize size = QSize(1024, 768)) : surface(size.width(), size.height()) {
        surface.SetFont(GreetingFont());
        port.appPath = dir.path();
        port.boxes[0].SetPicture(MarkedPicture(QSize(1024, 199), qRgb(244, 250, 188)));
        port.boxes[1].SetPicture(MarkedPicture(QSize(1024, 199), qRgb(0, 128, 0)));
        port.boxes[2].SetPicture(MarkedPicture(QSize(1024, 137), qRgb(128, 0, 128)));
        builtIn0 = port.boxes[0].Picture();
    }
    QTemporaryDir dir;
    Surface surface;
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes{};
    SnowScene scene{surface, random, port, flakes};
    QImage builtIn0;
};
}  // namespace

class TstScene : public QObject {
    Q_OBJECT
  private slots:
    void greetingIsCentredGreen();
    void emptyLineLeavesTheOtherInPlace();
    void startUpCases_data();
    void startUpCases();
    void userPictureOfAnotherSizeSitsOnTheBottomEdge();
    void activationPaintsPictureOneAtItsBox();
    void threeSwitchesCycleAndRemember();
    void switchWithUnwritableConfigStillSwitches();
    void clearLeavesAllBlack();
    void startAgainIsStartUpOnTheNewSize_data();
    void startAgainIsStartUpOnTheNewSize();
};

void TstScene::greetingIsCentredGreen() {
    Fixture f;
    WriteConfig(f.dir.path(), "[information]\r\ntext1=" + Gbk(QStringLiteral("圣诞快乐")) +
                                  "\r\ntext2=" + Gbk(QStringLiteral("新年快乐")) +
                                  "\r\npicdefault=0\r\n");
    f.scene.Start(true);
    QCOMPARE(f.surface.ForeColor(), 16777215);
    const float th = f.surface.TextHeight(QStringLiteral("圣诞快乐"));
    const int split = 384 + static_cast<int>(th) + 1;
    const QRect upper = InkBox(f.surface, kGreen, QRect(0, 0, 1024, split));
    const QRect lower = InkBox(f.surface, kGreen, QRect(0, split, 1024, 768 - split));
    QVERIFY(!upper.isEmpty());
    QVERIFY(!lower.isEmpty());
    // Centred across the surface, within a glyph's side bearing.
    QVERIFY2(qAbs(upper.center().x() - 512) <= 4, qPrintable(QString::number(upper.center().x())));
    QVERIFY2(qAbs(lower.center().x() - 512) <= 4, qPrintable(QString::number(lower.center().x())));
    // The upper line's box is centred 5 pixels above the middle; the lower line starts its own
    // height plus 2 pixels below the middle.
    const float upperTop = 384 - th / 2 - 5;
    QVERIFY(upper.top() >= upperTop - 1 && upper.bottom() <= upperTop + th + 1);
    const float lowerTop = 384 + th + 2;
    QVERIFY(lower.top() >= lowerTop - 1 && lower.bottom() <= lowerTop + th + 1);
    // Nothing but exact green was printed.
    QVERIFY(InkBox(f.surface, 0x00ff00 - 1, QRect(0, 0, 1024, 768)).isEmpty());
}

void TstScene::emptyLineLeavesTheOtherInPlace() {
    QRect lowerAlone;
    QRect lowerWithUpper;
    for (bool withUpper : {false, true}) {
        Fixture f;
        const QByteArray upper = withUpper ? Gbk(QStringLiteral("圣诞快乐")) : QByteArray();
        WriteConfig(f.dir.path(), "[information]\r\ntext1=" + upper +
                                      "\r\ntext2=" + Gbk(QStringLiteral("新年")) + "\r\n");
        f.scene.Start(true);
        (withUpper ? lowerWithUpper : lowerAlone) =
            InkBox(f.surface, kGreen, QRect(0, 440, 1024, 328));
    }
    QVERIFY(!lowerAlone.isEmpty());
    QCOMPARE(lowerAlone, lowerWithUpper);
}

void TstScene::startUpCases_data() {
    QTest::addColumn<QByteArray>("config");    // empty: no file
    QTest::addColumn<QByteArray>("snowtemp");  // "copy": the shipped one; empty: none
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<int>("picIndex");
    QTest::addColumn<bool>("userPicture");
    QTest::addColumn<int>("paintedBox");

    QTest::newRow("no config.ini")
        << QByteArray() << QByteArray("copy") << QStringList{} << 0 << true << 0;
    QTest::newRow("no picdefault") << QByteArray("[information]\r\ntext1=a\r\n")
                                   << QByteArray("copy") << QStringList{} << 0 << true << 0;
    QTest::newRow("empty picdefault") << QByteArray("[information]\r\npicdefault=\r\n")
                                      << QByteArray("copy") << QStringList{} << 0 << true << 0;
    QTest::newRow("picdefault 2") << QByteArray("[information]\r\npicdefault=2\r\n")
                                  << QByteArray("copy") << QStringList{} << 2 << true << 2;
    QTest::newRow("picdefault abc")
        << QByteArray("[information]\r\npicdefault=abc\r\n") << QByteArray("copy")
        << QStringList{QStringLiteral("类型不匹配")} << 0 << true << 0;
    QTest::newRow("picdefault too large")
        << QByteArray("[information]\r\npicdefault=99999999999\r\n") << QByteArray("copy")
        << QStringList{QStringLiteral("溢出")} << 0 << true << 0;
    QTest::newRow("picdefault 7 paints picture 0")
        << QByteArray("[information]\r\npicdefault=7\r\n") << QByteArray("copy") << QStringList{}
        << 7 << true << 0;
    QTest::newRow("picdefault -1 paints picture 0")
        << QByteArray("[information]\r\npicdefault=-1\r\n") << QByteArray("copy") << QStringList{}
        << -1 << true << 0;
    QTest::newRow("snowtemp.bmp missing")
        << QByteArray("[information]\r\npicdefault=0\r\n") << QByteArray()
        << QStringList{QStringLiteral("snowtemp.bmp")} << 0 << false << 0;
    QTest::newRow("snowtemp.bmp corrupt")
        << QByteArray("[information]\r\npicdefault=0\r\n") << QByteArray("BM this is no picture")
        << QStringList{QStringLiteral("snowtemp.bmp")} << 0 << false << 0;
}

void TstScene::startUpCases() {
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, snowtemp);
    QFETCH(QStringList, failures);
    QFETCH(int, picIndex);
    QFETCH(bool, userPicture);
    QFETCH(int, paintedBox);

    Fixture f;
    if (!config.isEmpty()) {
        WriteConfig(f.dir.path(), config);
    }
    if (snowtemp == "copy") {
        CopySnowtemp(f.dir.path());
    } else if (!snowtemp.isEmpty()) {
        QFile file(f.dir.path() + QStringLiteral("/snowtemp.bmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(snowtemp);
    }
    const QByteArray before = ReadConfig(f.dir.path());

    f.scene.Start(true);
    QCOMPARE(f.port.failures.size(), failures.size());
    for (qsizetype i = 0; i < failures.size(); ++i) {
        QVERIFY2(f.port.failures[i].contains(failures[i]), qPrintable(f.port.failures[i]));
    }
    QCOMPARE(f.scene.GroundIndex(), picIndex);
    QCOMPARE(f.port.boxes[0].Picture() != f.builtIn0, userPicture);
    QCOMPARE(ReadConfig(f.dir.path()), before);  // start-up writes nothing

    // The set-up always goes on: the ground picture it settled on is painted.
    f.scene.PaintGround();
    const PictureBox& box = f.port.boxes[static_cast<size_t>(paintedBox)];
    const QImage shown = f.surface.image().copy(0, 768 - box.Height(), 1024, box.Height());
    const QImage expected =
        box.Picture().scaled(box.Width(), box.Height()).copy(0, 0, 1024, box.Height());
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

void TstScene::userPictureOfAnotherSizeSitsOnTheBottomEdge() {
    Fixture f;
    QImage user = MarkedPicture(QSize(300, 50), qRgb(10, 200, 10));
    QVERIFY(user.save(f.dir.path() + QStringLiteral("/snowtemp.bmp"), "BMP"));
    f.scene.Start(true);
    QCOMPARE(f.port.boxes[0].Width(), 304);
    QCOMPARE(f.port.boxes[0].Height(), 54);
    f.scene.PaintGround();
    QCOMPARE(f.surface.Point(0, 768 - 55), 0);
    QCOMPARE(f.surface.Point(0, 768 - 54), 255);     // red top row
    QCOMPARE(f.surface.Point(303, 767), 255 << 16);  // blue bottom row
    QCOMPARE(f.surface.Point(304, 767), 0);          // box ends at 304
}

void TstScene::activationPaintsPictureOneAtItsBox() {
    Fixture f;
    f.scene.SetGroundIndex(1);
    f.scene.PaintGround();
    // Box 1028 x 203 on a 768-pixel surface: y 565 to 767, stretched, cut at 1024.
    QCOMPARE(f.surface.Point(0, 564), 0);
    QCOMPARE(f.surface.Point(0, 565), 255);
    QCOMPARE(f.surface.Point(1023, 565), 255);
    QCOMPARE(f.surface.Point(500, 600), 128 << 8);
    QCOMPARE(f.surface.Point(1023, 767), 255 << 16);
    // A stretch from 199 to 203 rows: only the last row (or so) of the picture is blue.
    QCOMPARE(f.surface.Point(500, 765), 128 << 8);
}

void TstScene::threeSwitchesCycleAndRemember() {
    Fixture f;
    Snow_Module::IniPath = f.dir.path() + QStringLiteral("/config.ini");
    const QList<int> colors{128 << 8, (128 << 16) | 128, 188 << 16 | 250 << 8 | 244};
    for (int i = 0; i < 3; ++i) {
        f.surface.PSet(10, 10, 16777215);  // snow above the band
        f.scene.SwitchGround();
        QCOMPARE(f.scene.GroundIndex(), (i + 1) % 3);
        QCOMPARE(f.surface.Point(10, 10), 0);  // the switch clears first
        QCOMPARE(f.surface.Point(500, 700), colors[i]);
        QVERIFY(ReadConfig(f.dir.path()).contains("picdefault=" + QByteArray::number((i + 1) % 3)));
    }
}

void TstScene::switchWithUnwritableConfigStillSwitches() {
    Fixture f;
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    // A path under a regular file cannot be written, even by root.
    Snow_Module::IniPath = notAFolder.fileName() + QStringLiteral("/config.ini");
    f.scene.SwitchGround();
    QCOMPARE(f.scene.GroundIndex(), 1);
    QCOMPARE(f.surface.Point(500, 700), 128 << 8);
    QVERIFY(f.port.failures.isEmpty());
}

void TstScene::clearLeavesAllBlack() {
    Fixture f;
    f.scene.PaintGround();
    f.scene.StartStroke(5, 5);
    f.scene.ContinueStroke(100, 100);
    f.scene.Clear();
    QImage expected(1024, 768, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QCOMPARE(f.surface.image(), expected);
}

void TstScene::startAgainIsStartUpOnTheNewSize_data() {
    QTest::addColumn<bool>("greeting");
    QTest::newRow("the primary screen's scene") << true;
    QTest::newRow("another screen's scene") << false;
}

// A scene made anew (on another screen, or at a new size or scale) is what start-up leaves: the
// surface black but for the greeting (the primary screen's alone) and the ground picture, every
// flake seeded afresh on the new size, the pen up; nothing is reported or written again.
void TstScene::startAgainIsStartUpOnTheNewSize() {
    QFETCH(bool, greeting);
    Fixture f;
    WriteConfig(f.dir.path(), "[information]\r\ntext1=" + Gbk(QStringLiteral("圣诞快乐")) +
                                  "\r\ntext2=" + Gbk(QStringLiteral("新年快乐")) +
                                  "\r\npicdefault=2\r\n");
    f.scene.Start(true);
    f.port.failures.clear();  // start-up's own: no snowtemp.bmp here
    const QByteArray config = ReadConfig(f.dir.path());
    // Snow, strokes and flakes of the old size.
    f.scene.StartStroke(5, 5);
    f.scene.ContinueStroke(100, 100);
    for (int frame = 0; frame < 20; ++frame) {
        f.scene.Frame();
    }
    f.flakes[7].Stall = 4;

    f.surface.Resize(640, 360);
    f.random.Push(0.25);  // the first flake's column
    f.random.Push(0.75);  // ... and row
    f.scene.StartAgain(greeting);

    QCOMPARE(f.scene.IsDrawing(), false);
    QCOMPARE(f.surface.ForeColor(), 16777215);
    QCOMPARE(f.surface.DrawWidth(), 1);
    QCOMPARE(f.flakes[0].X, 160);
    QCOMPARE(f.flakes[0].Y, 270);
    for (const Flake& flake : f.flakes) {
        QVERIFY(flake.X >= 0 && flake.X < 640 && flake.Y >= 0 && flake.Y < 360);
        QCOMPARE(flake.OldX, 0);
        QCOMPARE(flake.OldY, 0);
        QCOMPARE(flake.Stall, 0);
    }
    // The greeting in the middle of the new size, or none; no stroke; the current ground
    // picture (2) along the new bottom edge.
    const QRect green = InkBox(f.surface, kGreen, QRect(0, 0, 640, 200));
    if (greeting) {
        QVERIFY(!green.isEmpty());
        QVERIFY2(qAbs(green.center().x() - 320) <= 4,
                 qPrintable(QString::number(green.center().x())));
    } else {
        QVERIFY(green.isEmpty());
    }
    QCOMPARE(f.surface.Point(3, 3), 0);
    QCOMPARE(f.surface.Point(50, 50), 0);
    const int top = 360 - f.port.boxes[2].Height();
    QCOMPARE(f.surface.Point(300, top - 1), 0);
    QCOMPARE(f.surface.Point(300, top), 255);        // the picture's red first row
    QCOMPARE(f.surface.Point(300, 359), 255 << 16);  // its blue last row
    QVERIFY(f.port.failures.isEmpty());
    QCOMPARE(ReadConfig(f.dir.path()), config);
}

QTEST_MAIN(TstScene)
#include "tst_scene.moc"
