// The real program on a 1920x1080 X screen at the desktop scales users choose (QT_SCALE_FACTOR
// 1.25, 1.5, 2 and 2.5). The scene takes the whole scale at or below the desktop's, so every flake
// is the same square of screen pixels (1x1 at 125 % and 150 %, 2x2 at 200 % and 250 %), shown the
// direct way up to 200 %; the menu bar and the settings dialog follow the desktop's scale, and a
// click on a label at its place on the screen reaches it. At every scale, on screens of the sizes
// laptops have too, the show reaches the screen's last row and column.
#include <QtTest>

#include "support/program_harness.h"
#include "support/scale_checks.h"

namespace {
const QSize kXScreen(1920, 1080);

bool Xrandr(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xrandr"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// While it lives, the top-left corner of the X screen of that size is its only monitor (RandR),
// as a screen of that size would be; the X screen stays whole for its own size.
class Monitor {
  public:
    explicit Monitor(QSize size) : made_(size != kXScreen) {
        if (made_) {
            ok_ = Xrandr({QStringLiteral("--setmonitor"), QStringLiteral("edges"),
                          QStringLiteral("%1/%2x%3/%4+0+0")
                              .arg(size.width())
                              .arg(size.width() * 254 / 960)
                              .arg(size.height())
                              .arg(size.height() * 254 / 960),
                          QStringLiteral("screen")});
        }
    }
    ~Monitor() {
        if (made_) {
            Xrandr({QStringLiteral("--delmonitor"), QStringLiteral("edges")});
        }
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool made_;
    bool ok_ = true;
};
}  // namespace

class TstX11Scales : public QObject {
    Q_OBJECT
  private slots:
    void uniformFlakesAndTheMenuAtTheDesktopsScale_data();
    void uniformFlakesAndTheMenuAtTheDesktopsScale();
    void theShowReachesTheScreensLastRowAndColumn_data();
    void theShowReachesTheScreensLastRowAndColumn();
};

void TstX11Scales::uniformFlakesAndTheMenuAtTheDesktopsScale_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("presentation");
    const QString direct = QStringLiteral("x11-direct");
    QTest::newRow("125%") << QStringLiteral("1.25") << direct;
    QTest::newRow("150%") << QStringLiteral("1.5") << direct;
    QTest::newRow("200%") << QStringLiteral("2") << direct;
    // Blocks of 2 at 250 %: the view's place need not fall on whole blocks, so Qt's window buffer
    // shows them.
    QTest::newRow("250%") << QStringLiteral("2.5") << QStringLiteral("window-buffer");
}

void TstX11Scales::uniformFlakesAndTheMenuAtTheDesktopsScale() {
    QFETCH(QString, factor);
    QFETCH(QString, presentation);
    ProgramUnderTest program;
    program.CaptureErrors();
    QVERIFY(program.Start(true, {QStringLiteral("QT_SCALE_FACTOR=") + factor,
                                 QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")}));
    scale_checks::CheckShowAtScale(program, factor.toDouble(), presentation);
}

void TstX11Scales::theShowReachesTheScreensLastRowAndColumn_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("factor");
    QTest::newRow("1920x1080 at 125%") << QSize(1920, 1080) << QStringLiteral("1.25");
    QTest::newRow("1920x1080 at 150%") << QSize(1920, 1080) << QStringLiteral("1.5");
    QTest::newRow("1920x1080 at 175%") << QSize(1920, 1080) << QStringLiteral("1.75");
    QTest::newRow("1366x768 at 125%") << QSize(1366, 768) << QStringLiteral("1.25");
    QTest::newRow("1280x800 at 150%") << QSize(1280, 800) << QStringLiteral("1.5");
    QTest::newRow("1600x900 at 175%") << QSize(1600, 900) << QStringLiteral("1.75");
}

// Qt rounds the screen's logical size (1097x617 for 1920x1080 at 175 %) and the window's size in
// device pixels each to the nearest pixel; the surface must have the device pixels.
void TstX11Scales::theShowReachesTheScreensLastRowAndColumn() {
    QFETCH(QSize, screen);
    QFETCH(QString, factor);
    const Monitor monitor(screen);
    QVERIFY2(monitor.Ok(), "xrandr could not make the monitor");
    ProgramUnderTest program;
    QVERIFY(program.Start(true, {QStringLiteral("QT_SCALE_FACTOR=") + factor}));
    scale_checks::CheckEdges(program, screen, factor.toDouble());
}

QTEST_MAIN(TstX11Scales)
#include "tst_x11_scales.moc"
