// The show on a headless Wayland compositor at output scales of 1 and 2, pixel for pixel: what
// the compositor shows is exactly the program's own picture of its window (its snapshot, drawn
// from the surface), once the buffers have gone to the compositor and come back many times. No
// tile of an older frame stays on the screen and no flake is left behind where it was; at a scale
// of 2 every pixel of the scene is a crisp 2x2 block.
#include <QPainter>
#include <QtTest>
#include <memory>
#include <vector>

#include "support/program_harness.h"
#include "support/wayland_session.h"

namespace {
const QSize kLogical(1024, 768);
const QRect kTimeLabel(381, 6, 233, 19);
const QRect kMenuBar(0, 0, 1005, 27);
const QPoint kSave = QRect(218, 6, 67, 19).center();
const QString kMessageTitle = QStringLiteral("提示");
const QString kMessagePrefix = QStringLiteral("driftmere: message: ");
const QString kOurBuffers = QStringLiteral("driftmere: presentation: wayland-buffers");

QRect Scaled(const QRect& rect, int scale) {
    return QRect(rect.topLeft() * scale, rect.size() * scale);
}

// 2x2 blocks on the even grid of more than one colour.
int MixedBlocks(const QImage& image) {
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                     image.pixel(x + 1, y + 1) != c;
        }
    }
    return mixed;
}
}  // namespace

class TstWaylandPresentation : public QObject {
    Q_OBJECT
  private slots:
    void screenIsTheWindowsPicture_data();
    void screenIsTheWindowsPicture();
};

void TstWaylandPresentation::screenIsTheWindowsPicture_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

void TstWaylandPresentation::screenIsTheWindowsPicture() {
    QFETCH(int, scale);
    Evidence evidence;
    const QSize output = kLogical * scale;
    WaylandSession session(output, scale);
    QVERIFY2(session.Start(20000), qPrintable(session.Error()));
    ProgramUnderTest program;
    if (WaylandSession::ClientsRunAsNobody()) {
        program.SetRunAsNobody(true);
        program.MakeFolderWritableForProgram();
    }
    program.CaptureErrors();
    QVERIFY(program.Start(false, session.ClientEnvironment()
                                     << QStringLiteral("DRIFTMERE_REPORT_MESSAGES=1")
                                     << QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")));
    QTRY_VERIFY2_WITH_TIMEOUT(session.FindView(QStringLiteral("Snow")).pid > 0,
                              qPrintable(program.Errors() + session.Logs()), 20000);
    QCOMPARE(session.FindView(QStringLiteral("Snow")).rect, QRect(QPoint(), kLogical));
    // What follows holds for Qt's own window buffer too: make sure our buffers are the ones shown.
    QTRY_VERIFY2_WITH_TIMEOUT(program.Errors().contains(kOurBuffers), qPrintable(program.Errors()),
                              10000);
    // Some seconds of snow: hundreds of frames, each buffer shown and given back many times. Flakes
    // fall behind the menu bar meanwhile: the bar on the screen is looked at now and then.
    // The bar is looked at once it shows (its red "退出"): on a busy machine the scene can reach
    // the screen first.
    QTRY_VERIFY_WITH_TIMEOUT(
        ProgramUnderTest::CountColor(session.Screenshot(), Scaled(QRect(9, 6, 53, 19), scale),
                                     0xff0000u) > 20 * scale * scale,
        10000);
    std::vector<QImage> bars;
    for (int look = 0; look < 6; ++look) {
        QTest::qWait(500);
        bars.push_back(session.Screenshot().copy(Scaled(kMenuBar, scale)));
    }

    // The snapshot holds the snowfall still while its message is up: the screen must then be the
    // very picture the program saved.
    QVERIFY2(session.Input().Click(kSave * scale), qPrintable(session.Input().Error()));
    QTRY_VERIFY2_WITH_TIMEOUT(session.FindView(kMessageTitle).pid > 0, qPrintable(program.Errors()),
                              15000);
    QTRY_VERIFY_WITH_TIMEOUT(program.Errors().contains(kMessagePrefix), 5000);
    QTest::qWait(500);  // the last changes reach the compositor at its next frame
    const QImage shot = session.Screenshot();
    QCOMPARE(shot.size(), output);
    const QStringList files = program.Snapshots();
    QCOMPARE(files.size(), 1);
    QImage saved;
    QVERIFY(saved.load(program.FilePath(files[0]), "BMP"));
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), output);

    // Outside the message box and the clock.
    const QRect box =
        Scaled(session.FindView(kMessageTitle).rect.adjusted(-30, -30, 30, 30), scale);
    QImage screen = shot;
    QImage picture = saved;
    for (QImage* image : {&screen, &picture}) {
        QPainter painter(image);
        painter.fillRect(box, Qt::black);
        painter.fillRect(Scaled(kTimeLabel, scale), Qt::black);
    }
    const QString note =
        QStringLiteral(" (screen: ") + evidence.Keep(shot, QStringLiteral("screen")) +
        QStringLiteral(", snapshot: ") + evidence.Keep(saved, QStringLiteral("snapshot")) + u')';
    // The scene is there: green greeting and lit ground, not a black screen.
    QVERIFY2(ProgramUnderTest::CountColor(screen, screen.rect(), 0x00ff00u) > 1000 * scale * scale,
             qPrintable(note));
    const QString mismatch = ProgramUnderTest::Mismatch(screen, picture);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + note));
    // The bar stayed as the snapshot has it (but for the clock), whatever lay under it.
    QImage savedBar = saved.copy(Scaled(kMenuBar, scale));
    for (QImage& bar : bars) {
        for (QImage* image : {&bar, &savedBar}) {
            QPainter(image).fillRect(Scaled(kTimeLabel, scale), Qt::black);
        }
        const QString barMismatch = ProgramUnderTest::Mismatch(bar, savedBar);
        QVERIFY2(barMismatch.isEmpty(),
                 qPrintable(barMismatch + QStringLiteral(" (bar: ") +
                            evidence.Keep(bar, QStringLiteral("bar")) + u')'));
    }
    if (scale == 2) {
        const QImage scene =
            screen.copy(0, 28 * scale, output.width(), output.height() - 28 * scale);
        QCOMPARE(MixedBlocks(scene), 0);
    }

    QVERIFY(session.Input().Click(session.FindView(kMessageTitle).rect.topLeft() * scale +
                                  QPoint(12, 12) * scale));
    QVERIFY(session.Input().Key(0xff0d));  // Return
    QTRY_VERIFY_WITH_TIMEOUT(session.FindView(kMessageTitle).pid == 0, 10000);
    QCOMPARE(program.Process().state(), QProcess::Running);

    // The menu bar follows its controls while the snow goes on: the clock shows the next seconds.
    const QImage before = session.Screenshot().copy(Scaled(kTimeLabel, scale));
    QVERIFY(ProgramUnderTest::CountColor(before, before.rect(), 0xffc0c0u) > 20 * scale * scale);
    QImage after;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (after = session.Screenshot().copy(Scaled(kTimeLabel, scale))) != before,
        qPrintable(QStringLiteral("clock: ") + evidence.Keep(after, QStringLiteral("clock"))),
        5000);
}

QTEST_MAIN(TstWaylandPresentation)
#include "tst_wayland_presentation.moc"
