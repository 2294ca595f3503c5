// The layer over a desktop whose windows open, move and close every second (openbox, picom over a
// wallpaper) for DRIFTMERE_LAYER_SOAK_SECONDS (60 unless set): the program lives through it, its
// memory stops growing once warm, and when the windows are gone no snow is left in the air. A run
// longer than five minutes needs QTEST_FUNCTION_TIMEOUT (in ms) above its length.
#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <vector>

#include "support/program_harness.h"
#include "support/x11_desktop.h"

namespace {
constexpr QRgb kWhite = 0xffffff;
// Growth of resident memory allowed from the warm point to the end.
constexpr qint64 kGrowthKb = 2048;

// Snow that stays still in all the pictures and rests on nothing, neither the bottom edge nor
// snow that does: each run of such pixels in a column, by its height.
QList<int> HangingSnow(const QList<QImage>& looks) {
    const QImage& first = looks.front();
    QList<int> hanging;
    for (int x = 0; x < first.width(); ++x) {
        bool supported = true;
        int run = 0;
        for (int y = first.height() - 1; y >= 0; --y) {
            const bool still = std::all_of(looks.begin(), looks.end(), [&](const QImage& look) {
                return (look.pixel(x, y) & 0xffffff) == kWhite;
            });
            if (still && !supported) {
                ++run;
                continue;
            }
            if (run > 0) {
                hanging << run;
                run = 0;
            }
            supported = still && supported;
        }
        if (run > 0) {
            hanging << run;
        }
    }
    return hanging;
}
}  // namespace

class TstX11DesktopLayerSoak : public QObject {
    Q_OBJECT
  private slots:
    void windowsComeMoveAndGo();
};

void TstX11DesktopLayerSoak::windowsComeMoveAndGo() {
    const int seconds = qEnvironmentVariableIntValue("DRIFTMERE_LAYER_SOAK_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("DRIFTMERE_LAYER_SOAK_SECONDS")
                            : 60;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("soak: %d s, seed %u", seconds, seed);
    QRandomGenerator random(seed);
    x11_desktop::SetWallpaper(0x2050a0);
    QProcess picom;
    QVERIFY(x11_desktop::StartPicom(picom));
    ProgramUnderTest program;
    program.SetArguments({"--desktop"});
    // Freed memory comes back at once, so that growth is the program's own; leaks at the end fail
    // the run.
    QVERIFY(program.Start(true, {"ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=1"}));

    std::vector<std::unique_ptr<x11_desktop::PlainWindow>> windows;
    const auto place = [&] {
        const int w = 100 + int(random.bounded(300));
        const int h = 60 + int(random.bounded(200));
        return QRect(int(random.bounded(800 - w)), 40 + int(random.bounded(540 - h)), w, h);
    };
    const int warm = seconds / 3;
    qint64 warmKb = 0;
    for (int second = 0; second < seconds; ++second) {
        const quint32 what = windows.empty() ? 0 : random.bounded(3);
        if (what == 0 && windows.size() < 6) {
            windows.push_back(std::make_unique<x11_desktop::PlainWindow>(
                place(), 0x404040 + random.bounded(0x808080)));
            windows.back()->show();
        } else if (what == 1 || (what == 0 && !windows.empty())) {
            windows[random.bounded(quint32(windows.size()))]->setGeometry(place());
        } else {
            windows.erase(windows.begin() + random.bounded(quint32(windows.size())));
        }
        QTest::qWait(1000);
        QVERIFY2(program.Process().state() == QProcess::Running, "the layer ended");
        if (second == warm) {
            warmKb = program.ResidentMemoryKb();
        }
    }
    const qint64 endKb = program.ResidentMemoryKb();
    qInfo("soak: resident memory %lld kB when warm, %lld kB at the end", warmKb, endKb);
    QVERIFY2(endKb - warmKb <= kGrowthKb, "the memory grew");

    // Every window gone: within a second nothing stays up in the air.
    windows.clear();
    QTest::qWait(1500);
    QList<QImage> looks;
    for (int look = 0; look < 3; ++look) {
        looks << ProgramUnderTest::GrabScreen();
        QTest::qWait(500);
    }
    // A flake may settle on one that still waits below it, which then falls on (as in the show):
    // a lone pixel in the air now and then. A pile left where a window was would be taller.
    const QList<int> hanging = HangingSnow(looks);
    QVERIFY2(hanging.size() <= 3 && std::all_of(hanging.begin(), hanging.end(),
                                                [](int height) { return height == 1; }),
             qPrintable(QStringLiteral("%1 runs of snow in the air").arg(hanging.size())));
    QCOMPARE(program.RunAgain({"--quit"}, 10000), 0);
    QVERIFY(program.WaitForExit(5000));
    QCOMPARE(program.Process().exitCode(), 0);
    x11_desktop::StopPicom(picom);
}

QTEST_MAIN(TstX11DesktopLayerSoak)
#include "tst_x11_desktop_layer_soak.moc"
