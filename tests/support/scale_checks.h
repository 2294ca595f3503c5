#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QtTest>
#include <cmath>

#include "support/program_harness.h"

// Checks of the show on a scaled desktop, shared by the X11 and the Windows tests. At any desktop
// scale the scene takes the whole scale at or below it: every pixel of the scene, and so every
// flake, is a square block of that many screen pixels across. The menu bar and the settings
// dialog follow the desktop's own scale.
namespace scale_checks {

// The whole scale at or below a desktop scale: 1 at 125 % and 150 %, 2 at 200 %.
inline int BlockFor(double desktopScale) {
    return std::max(1, static_cast<int>(std::floor(desktopScale + 1e-6)));
}

// A design rectangle (in the window's design pixels) where the desktop's scale puts it.
inline QRect Scaled(const QRect& design, double scale) {
    return QRect(QPoint(static_cast<int>(std::floor(design.left() * scale)),
                        static_cast<int>(std::floor(design.top() * scale))),
                 QPoint(static_cast<int>(std::ceil((design.right() + 1) * scale)) - 1,
                        static_cast<int>(std::ceil((design.bottom() + 1) * scale)) - 1));
}

inline bool IsWhite(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xffffffu) == 0xffffffu;
}

// The white patches of an area (8-connected) with nothing but black around them: the flakes that
// fall alone.
struct LoneFlakes {
    int count = 0;
    int blocks = 0;    // ... that are exactly one full block x block square
    QRect firstOther;  // the first that is not
    QList<int> runs;   // the length of every horizontal run of white in them
};

inline LoneFlakes FindLoneFlakes(const QImage& image, const QRect& area, int block) {
    LoneFlakes found;
    QImage seen(image.size(), QImage::Format_Mono);
    seen.fill(0);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!IsWhite(image, x, y) || seen.pixelIndex(x, y) != 0) {
                continue;
            }
            QRect patch;
            int pixels = 0;
            bool touchesScenery = false;
            QList<QPoint> todo{{x, y}};
            seen.setPixel(x, y, 1);
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                patch |= QRect(p, QSize(1, 1));
                ++pixels;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q = p + QPoint(dx, dy);
                        if (!area.contains(q)) {
                            touchesScenery = true;
                        } else if (IsWhite(image, q.x(), q.y())) {
                            if (seen.pixelIndex(q) == 0) {
                                seen.setPixel(q, 1);
                                todo << q;
                            }
                        } else if ((image.pixel(q) & 0xffffffu) != 0) {
                            touchesScenery = true;
                        }
                    }
                }
            }
            if (touchesScenery) {
                continue;
            }
            ++found.count;
            if (patch.size() == QSize(block, block) && pixels == block * block) {
                ++found.blocks;
            } else if (found.firstOther.isNull()) {
                found.firstOther = patch;
            }
            for (int py = patch.top(); py <= patch.bottom(); ++py) {
                int run = 0;
                for (int px = patch.left(); px <= patch.right() + 1; ++px) {
                    if (px <= patch.right() && IsWhite(image, px, py)) {
                        ++run;
                    } else if (run > 0) {
                        found.runs << run;
                        run = 0;
                    }
                }
            }
        }
    }
    return found;
}

// How many of the runs have another length than the block's.
inline int RunsOfOtherLength(const LoneFlakes& flakes, int block) {
    int other = 0;
    for (int run : flakes.runs) {
        other += run != block ? 1 : 0;
    }
    return other;
}

// "a of b lone flakes are 2x2 blocks; the first other is WxH at (x,y)".
inline QString Describe(const LoneFlakes& flakes, int block) {
    QString text = QStringLiteral(
                       "%1 of %2 lone flakes are %3x%3 blocks, %4 of %5 runs of white "
                       "are not %3 long")
                       .arg(flakes.blocks)
                       .arg(flakes.count)
                       .arg(block)
                       .arg(RunsOfOtherLength(flakes, block))
                       .arg(flakes.runs.size());
    if (!flakes.firstOther.isNull()) {
        text += QStringLiteral("; the first other is %1x%2 at (%3,%4)")
                    .arg(flakes.firstOther.width())
                    .arg(flakes.firstOther.height())
                    .arg(flakes.firstOther.x())
                    .arg(flakes.firstOther.y());
    }
    return text;
}

// Whether the lone flakes are uniform: each one block, bar the rare two that touch.
inline bool Uniform(const LoneFlakes& flakes, int block) {
    return flakes.count >= 20 && flakes.blocks * 20 >= flakes.count * 19 &&
           RunsOfOtherLength(flakes, block) * 20 <= static_cast<int>(flakes.runs.size());
}

// Pixels of a rectangle of a picture that are darker than the dialog's light background: its
// text, which Windows draws thin and grey.
inline int DarkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += qGray(image.pixel(x, y)) < 176 ? 1 : 0;
        }
    }
    return count;
}

inline int PicDefault(const ProgramUnderTest& program) {
    const QByteArray ini = program.ReadFile(QStringLiteral("config.ini"));
    const qsizetype at = ini.indexOf("picdefault=");
    return at < 0 ? -1 : ini.mid(at + 11, 1).toInt();
}

// The show of a program started at that desktop scale on a screen of its own (which the window
// covers), with its standard error captured and DRIFTMERE_REPORT_PRESENTATION set: it presents
// the way named (none when empty); every lone flake in the sky is one block of the whole scale
// at or below the desktop's; the menu bar stands at the desktop's scale and "切换画面" clicked
// at its place there writes picdefault; "参数设置" opens the dialog at the desktop's scale with
// its text whole. Fails the running test where they do not hold.
inline void CheckShowAtScale(ProgramUnderTest& program, double scale, const QString& presentation) {
    const int block = BlockFor(scale);
    Evidence evidence;
    if (!presentation.isEmpty()) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            program.Errors().contains(QStringLiteral("driftmere: presentation: ") + presentation),
            qPrintable(program.Errors()), 15000);
    }
    QImage screen = ProgramUnderTest::GrabScreen();
    // Below the menu bar and above the ground picture.
    const int top = Scaled(QRect(0, 0, 1, 27), scale).bottom() + 2;
    const QRect sky(0, top, screen.width(), screen.height() - 203 * block - 4 - top);
    LoneFlakes flakes;
    QTRY_VERIFY_WITH_TIMEOUT((screen = ProgramUnderTest::GrabScreen(),
                              flakes = FindLoneFlakes(screen, sky, block), flakes.count >= 40),
                             15000);
    QVERIFY2(Uniform(flakes, block),
             qPrintable(Describe(flakes, block) + QStringLiteral(" (screen: ") +
                        evidence.Keep(screen, QStringLiteral("flakes")) + u')'));

    // The menu bar at the desktop's scale: the red "退出" within its scaled place.
    const QRect exitLabel = Scaled(QRect(9, 6, 53, 19), scale);
    const QRect red = ProgramUnderTest::ColorBounds(screen, screen.rect(), 0xff0000u);
    QVERIFY2(exitLabel.contains(red) && red.width() >= 18 * scale,
             qPrintable(QStringLiteral("red at %1,%2 %3x%4")
                            .arg(red.x())
                            .arg(red.y())
                            .arg(red.width())
                            .arg(red.height())));

    // "切换画面" clicked at its place on the screen switches the picture and remembers it.
    const int before = PicDefault(program);
    QVERIFY(ProgramUnderTest::Click(Scaled(QRect(135, 6, 67, 19), scale).center()));
    QTRY_COMPARE_WITH_TIMEOUT(PicDefault(program), (before + 1) % 3, 10000);

    // "参数设置" opens the dialog at the desktop's scale, its text whole.
    const QString title = QStringLiteral("参数设置");
    QVERIFY(ProgramUnderTest::Click(Scaled(QRect(299, 6, 67, 19), scale).center()));
    QVERIFY(ProgramUnderTest::WaitForWindow(title, 10000));
    QRect dialog;
    QTRY_VERIFY_WITH_TIMEOUT(!(dialog = ProgramUnderTest::WindowGeometry(title)).isEmpty(), 5000);
    QTest::qWait(500);
    const QImage shown = ProgramUnderTest::GrabScreen().copy(dialog);
    const QString kept = evidence.Keep(shown, QStringLiteral("dialog"));
    QVERIFY2(qAbs(dialog.width() - 332 * scale) <= 2 && qAbs(dialog.height() - 240 * scale) <= 2,
             qPrintable(QStringLiteral("dialog %1x%2 (%3)")
                            .arg(dialog.width())
                            .arg(dialog.height())
                            .arg(kept)));
    // Each label's and button's text, in the dialog's coordinates of the design.
    const QList<QPair<const char*, QRect>> texts = {
        {"Label1", QRect(14, 28, 81, 21)},     {"Label2", QRect(14, 56, 81, 21)},
        {"cmdOK", QRect(180, 81, 59, 21)},     {"cmdCancel", QRect(248, 81, 59, 21)},
        {"Command1", QRect(207, 141, 99, 21)}, {"Label3", QRect(17, 141, 180, 17)},
        {"Label4", QRect(17, 169, 303, 15)},   {"Label5(1)", QRect(15, 213, 299, 15)}};
    for (const auto& [name, rect] : texts) {
        QVERIFY2(DarkPixels(shown, Scaled(rect, scale)) > 20,
                 qPrintable(QString::fromLatin1(name) + QStringLiteral(" shows no text (") + kept +
                            u')'));
    }
    // The long instruction wraps onto two lines, both shown.
    const QRect wrapped = Scaled(QRect(17, 185, 299, 27), scale);
    QVERIFY2(DarkPixels(shown, wrapped.adjusted(0, 0, 0, -wrapped.height() / 2)) > 20 &&
                 DarkPixels(shown, wrapped.adjusted(0, wrapped.height() / 2, 0, 0)) > 20,
             qPrintable(QStringLiteral("Label5(0) is not two lines (") + kept + u')'));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

// The show covers the device pixels of the screen it runs on (`screen`, at the top-left corner
// of the X screen) to the last one, at the desktop's scale: snow settles in the screen's last row
// (right of the ground picture, where only the bottom edge holds it), and a stroke drawn with the
// mouse to the screen's last column reaches it. Fails the running test where they do not hold.
inline void CheckEdges(ProgramUnderTest& program, QSize screen, double scale) {
    const int block = BlockFor(scale);
    Evidence evidence;
    const int lastRow = screen.height() - 1;
    const int lastColumn = screen.width() - 1;
    // Right of the ground picture (1028 of the scene's pixels wide), along the bottom edge.
    const QRect bottom(1028 * block + 2, lastRow, screen.width() - 1028 * block - 2, 1);
    QImage shown;
    const auto snowInTheLastRow = [&] {
        shown = ProgramUnderTest::GrabScreen();
        return ProgramUnderTest::CountColor(shown, bottom, 0xffffffu) >= 3;
    };
    QVERIFY2(Eventually(snowInTheLastRow, 30000),
             qPrintable(QStringLiteral("no snow settled in row %1 of columns %2 to %3 (screen: %4)")
                            .arg(lastRow)
                            .arg(bottom.left())
                            .arg(bottom.right())
                            .arg(evidence.Keep(shown, QStringLiteral("bottom")))));

    // A stroke to the last column, below the menu bar.
    const int y = Scaled(QRect(0, 0, 1, 27), scale).bottom() + 40;
    QList<QPoint> stroke;
    for (int x = lastColumn - 150; x < lastColumn; x += 30) {
        stroke << QPoint(x, y);
    }
    stroke << QPoint(lastColumn, y);
    QVERIFY(ProgramUnderTest::Stroke(stroke));
    const QRect end(lastColumn, y - 2, 1, 5);
    const auto strokeAtTheEdge = [&] {
        shown = ProgramUnderTest::GrabScreen();
        return ProgramUnderTest::CountColor(shown, end, 0x00ff00u) > 0;
    };
    QVERIFY2(Eventually(strokeAtTheEdge, 5000),
             qPrintable(QStringLiteral("the stroke ends at column %1 of %2 (screen: %3)")
                            .arg(ProgramUnderTest::ColorBounds(
                                     shown, QRect(0, y - 2, screen.width(), 5), 0x00ff00u)
                                     .right())
                            .arg(lastColumn)
                            .arg(evidence.Keep(shown, QStringLiteral("stroke")))));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

}  // namespace scale_checks
