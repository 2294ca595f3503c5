// The real program on a high-density X screen: 2048x1536 pixels with QT_SCALE_FACTOR=2, so the
// show lays itself out at 1024x768 and every pixel of its scene becomes a block of 2x2 screen
// pixels. Flakes are such blocks, the menu bar stands at twice its design place, and a click there
// reaches the label it shows.
#include <QtTest>

#include "support/program_harness.h"
#include "support/scale_checks.h"

namespace {
constexpr int kScale = 2;
// Flakes in the show.
constexpr int kFlakes = 401;
const QSize kScreen(2048, 1536);
constexpr QRgb kRed = 0xff0000u;
constexpr QRgb kGreen = 0x00ff00u;

QRect Scaled(const QRect& design) {
    return QRect(design.topLeft() * kScale, design.size() * kScale);
}

const QRect kMenuBar = Scaled(QRect(0, 0, 1024, 27));
const QRect kExitLabel = Scaled(QRect(9, 6, 53, 19));
const QPoint kChange = Scaled(QRect(135, 6, 67, 19)).center();
const QRect kGround = Scaled(QRect(0, 768 - 203, 1024, 203));
// Everything the scene's surface shows below the menu bar.
const QRect kSurface(0, kMenuBar.height(), kScreen.width(), kScreen.height() - kMenuBar.height());
const QRect kSky(0, kMenuBar.height(), kScreen.width(),
                 kScreen.height() - kMenuBar.height() - kGround.height());

using scale_checks::IsWhite;

struct FlakeShapes {
    int brokenBlocks = 0;  // 2x2 blocks on the even grid that are partly white
    QPoint firstBroken;
    int mixedBlocks = 0;  // 2x2 blocks on the even grid of more than one colour
    QPoint firstMixed;
    int alone = 0;        // white patches with nothing but black around them
    int aloneBlocks = 0;  // ... that are exactly one full 2x2 block
};

// Looks at the white pixels of the area (whose corner lies on the even grid).
FlakeShapes Flakes(const QImage& image, const QRect& area) {
    FlakeShapes shapes;
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const int white = IsWhite(image, x, y) + IsWhite(image, x + 1, y) +
                              IsWhite(image, x, y + 1) + IsWhite(image, x + 1, y + 1);
            if (white != 0 && white != 4 && shapes.brokenBlocks++ == 0) {
                shapes.firstBroken = QPoint(x, y);
            }
            const QRgb c = image.pixel(x, y);
            if ((image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                 image.pixel(x + 1, y + 1) != c) &&
                shapes.mixedBlocks++ == 0) {
                shapes.firstMixed = QPoint(x, y);
            }
        }
    }
    // Patches of white with nothing but black around them.
    const scale_checks::LoneFlakes lone = scale_checks::FindLoneFlakes(image, area, kScale);
    shapes.alone = lone.count;
    shapes.aloneBlocks = lone.blocks;
    return shapes;
}

int PicDefault(const ProgramUnderTest& program) {
    const QByteArray ini = program.ReadFile(QStringLiteral("config.ini"));
    const qsizetype at = ini.indexOf("picdefault=");
    return at < 0 ? -1 : ini.mid(at + 11, 1).toInt();
}
}  // namespace

class TstX11HighDensity : public QObject {
    Q_OBJECT
  private slots:
    void sceneIsDrawnInBlocksAndTheMenuBarAtTwiceItsPlace();
};

void TstX11HighDensity::sceneIsDrawnInBlocksAndTheMenuBarAtTwiceItsPlace() {
    Evidence evidence;
    ProgramUnderTest program;
    QCOMPARE(PicDefault(program), 0);
    program.CaptureErrors();
    QVERIFY(program.Start(true, {QStringLiteral("QT_SCALE_FACTOR=2"),
                                 QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")}));
    // The blocks below come from our own presentation, not from Qt's window buffer.
    QTRY_VERIFY2_WITH_TIMEOUT(
        program.Errors().contains(QStringLiteral("driftmere: presentation: x11-direct")),
        qPrintable(program.Errors()), 10000);

    // Flakes: once a good number of them fall alone through the sky, each is one 2x2 block, and
    // every white pixel of the scene belongs to such a block on the even grid.
    QImage screen;
    QString note;
    QTRY_VERIFY_WITH_TIMEOUT((screen = ProgramUnderTest::GrabScreen(),
                              note = QStringLiteral(" (screen: ") +
                                     evidence.Keep(screen, QStringLiteral("flakes")) + u')',
                              Flakes(screen, kSky).alone >= 20),
                             15000);
    QCOMPARE(screen.size(), kScreen);
    const FlakeShapes sky = Flakes(screen, kSky);
    QVERIFY2(sky.aloneBlocks * 10 >= sky.alone * 9,
             qPrintable(QStringLiteral("%1 of %2 lone flakes are 2x2 blocks")
                            .arg(sky.aloneBlocks)
                            .arg(sky.alone) +
                        note));
    const FlakeShapes surface = Flakes(screen, kSurface);
    QVERIFY2(surface.brokenBlocks == 0,
             qPrintable(QStringLiteral("%1 blocks are partly white, the first at (%2,%3)")
                            .arg(surface.brokenBlocks)
                            .arg(surface.firstBroken.x())
                            .arg(surface.firstBroken.y()) +
                        note));
    // Every pixel of the scene, whatever its colour, is a whole 2x2 block: nothing smoothed.
    QVERIFY2(
        surface.mixedBlocks == 0,
        qPrintable(QStringLiteral("%1 blocks are of more than one colour, the first at (%2,%3)")
                       .arg(surface.mixedBlocks)
                       .arg(surface.firstMixed.x())
                       .arg(surface.firstMixed.y()) +
                   note));
    // No flake is left behind where it was: there are no more lone flakes than the show has.
    QVERIFY2(sky.alone <= kFlakes,
             qPrintable(QStringLiteral("%1 lone flakes").arg(sky.alone) + note));
    // The greeting is there, at twice its size, in the middle.
    const QRect greeting = ProgramUnderTest::ColorBounds(screen, kSky, kGreen);
    QVERIFY2(greeting.width() > 2 * 150 && qAbs(greeting.center().x() - kScreen.width() / 2) < 40,
             qPrintable(note));

    // The red "退出" at twice its design place and size, and red nowhere else.
    const int red = ProgramUnderTest::CountColor(screen, kExitLabel, kRed);
    const QRect redBounds = ProgramUnderTest::ColorBounds(screen, screen.rect(), kRed);
    QVERIFY2(red > 4 * 20, qPrintable(QString::number(red) + note));
    QVERIFY2(kExitLabel.contains(redBounds) && redBounds.width() >= 36 && redBounds.height() >= 18,
             qPrintable(QStringLiteral("red from (%1,%2) to (%3,%4)")
                            .arg(redBounds.left())
                            .arg(redBounds.top())
                            .arg(redBounds.right())
                            .arg(redBounds.bottom()) +
                        note));

    // "切换画面" at twice its design place switches the ground picture and remembers it.
    const QImage before = ProgramUnderTest::WithoutSnow(screen);
    QVERIFY(ProgramUnderTest::Click(kChange));
    QTRY_COMPARE_WITH_TIMEOUT(PicDefault(program), 1, 10000);
    QImage after;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (after = ProgramUnderTest::WithoutSnow(ProgramUnderTest::GrabScreen()),
         ProgramUnderTest::Differences(before, after, kGround) > 4 * 5000),
        qPrintable(QStringLiteral("the ground stays (screen: ") +
                   evidence.Keep(after, QStringLiteral("after_switch")) + u')'),
        10000);
    QCOMPARE(program.Process().state(), QProcess::Running);
}

QTEST_MAIN(TstX11HighDensity)
#include "tst_x11_high_density.moc"
