// The real program on X screens of other colour depths than 24 bits: 16 (older machines, VNC
// servers, remote desktops) and 30 (deep-colour screens). The menu bar shows exactly what it shows
// at 24 bits, in as many bits as the screen has, and a snapshot is the screen as shown.
//
// The picture at 24 bits comes from the same program on a private 24-bit Xvfb of its own: this
// test runs itself there with --reference FILE, which saves the screen once the bar is up.
#include <QPainter>
#include <QtTest>

#include "support/program_harness.h"

namespace {
const QSize kScreen(1024, 768);
constexpr QRgb kRed = 0xff0000u;
constexpr int kMenuBarHeight = 27;
const QRect kExitLabel(9, 6, 53, 19);
const QRect kTimeLabel(381, 6, 233, 19);
const QPoint kSave = QRect(218, 6, 67, 19).center();
const QString kMessageTitle = QStringLiteral("提示");

// The bar but its clock, whose text changes every second.
QImage StillBar(const QImage& screen) {
    QImage bar = screen.copy(0, 0, kScreen.width(), kMenuBarHeight);
    QPainter(&bar).fillRect(kTimeLabel, Qt::black);
    return bar;
}

// A 24-bit picture as a screen of that depth holds it, read back as 24 bits.
QImage AtDepth(const QImage& picture, int depth) {
    switch (depth) {
        case 16:
            return picture.convertToFormat(QImage::Format_RGB16)
                .convertToFormat(QImage::Format_RGB32);
        case 30:
            return picture.convertToFormat(QImage::Format_RGB30)
                .convertToFormat(QImage::Format_RGB32);
        default:
            return picture;
    }
}

// Waits until the program's menu bar is on the screen; returns the screen.
QImage ScreenWithBar() {
    QImage screen;
    for (int i = 0; i < 200; ++i) {
        screen = ProgramUnderTest::GrabScreen();
        if (ProgramUnderTest::CountColor(screen, kExitLabel, kRed) > 20) {
            // One more moment, so that every label has been painted.
            QTest::qWait(500);
            return ProgramUnderTest::GrabScreen();
        }
        QTest::qWait(100);
    }
    return screen;
}

// --reference FILE: runs the program on this display and saves the screen once its bar is up.
int SaveReference(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ProgramUnderTest program;
    if (!program.Start()) {
        return 1;
    }
    const QImage screen = ScreenWithBar();
    return ProgramUnderTest::CountColor(screen, kExitLabel, kRed) > 20 &&
                   screen.save(QString::fromLocal8Bit(argv[2]), "PNG")
               ? 0
               : 1;
}
}  // namespace

class TstX11Depths : public QObject {
    Q_OBJECT
  private slots:
    void menuBarAsAt24Bits();
    void snapshotIsTheScreenAsShown();

  private:
    int Depth() const;
};

int TstX11Depths::Depth() const {
    return QGuiApplication::primaryScreen()->depth();
}

void TstX11Depths::menuBarAsAt24Bits() {
    Evidence evidence;
    QTemporaryDir work;
    const QString referenceFile = work.filePath(QStringLiteral("reference.png"));
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedChannels);
    reference.start(
        QStringLiteral(DRIFTMERE_SOURCE_DIR "/tests/support/with_xvfb.sh"),
        {QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height()),
         QCoreApplication::applicationFilePath(), QStringLiteral("--reference"), referenceFile});
    QVERIFY(reference.waitForFinished(120000));
    QCOMPARE(reference.exitCode(), 0);
    QImage at24;
    QVERIFY(at24.load(referenceFile, "PNG"));
    at24 = at24.convertToFormat(QImage::Format_RGB32);

    ProgramUnderTest program;
    QVERIFY(program.Start());
    const QImage screen = ScreenWithBar();
    QCOMPARE(screen.size(), kScreen);
    const QString note = QStringLiteral(" at %1 bits (screen: ").arg(Depth()) +
                         evidence.Keep(screen, QStringLiteral("screen")) +
                         QStringLiteral(", at 24 bits: ") +
                         evidence.Keep(at24, QStringLiteral("at24")) + u')';
    const QImage expected = AtDepth(StillBar(at24), Depth());
    const QImage shown = StillBar(screen);
    // The bar is not empty: the red "退出" is there.
    QVERIFY2(ProgramUnderTest::CountColor(shown, kExitLabel, kRed) > 20, qPrintable(note));
    const QString mismatch = ProgramUnderTest::Mismatch(shown, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + note));
}

void TstX11Depths::snapshotIsTheScreenAsShown() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    const QImage before = ScreenWithBar();
    QVERIFY(ProgramUnderTest::CountColor(before, kExitLabel, kRed) > 20);
    QVERIFY(ProgramUnderTest::Click(kSave));
    QVERIFY(ProgramUnderTest::WaitForWindow(kMessageTitle, 10000));
    const QImage screen = ProgramUnderTest::GrabScreen();
    const QStringList files = program.Snapshots();
    QCOMPARE(files.size(), 1);
    QImage saved;
    QVERIFY(saved.load(program.FilePath(files[0]), "BMP"));
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), kScreen);
    const QString note = QStringLiteral(" at %1 bits (screen: ").arg(Depth()) +
                         evidence.Keep(screen, QStringLiteral("screen")) +
                         QStringLiteral(", snapshot: ") +
                         evidence.Keep(saved, QStringLiteral("snapshot")) + u')';
    // The bar as the screen shows it; and the scene's colours as the screen shows them: every
    // pixel of the snapshot is one the screen can show, so the picture at the screen's depth is
    // the picture itself.
    const QString bar = ProgramUnderTest::Mismatch(StillBar(saved), StillBar(screen));
    QVERIFY2(bar.isEmpty(), qPrintable(bar + note));
    const QString colours = ProgramUnderTest::Mismatch(saved, AtDepth(saved, Depth()));
    QVERIFY2(colours.isEmpty(), qPrintable(colours + note));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QCOMPARE(program.Process().state(), QProcess::Running);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--reference") == 0) {
        return SaveReference(argc, argv);
    }
    QGuiApplication app(argc, argv);
    TstX11Depths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_depths.moc"
