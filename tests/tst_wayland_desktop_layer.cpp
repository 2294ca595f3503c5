// The real program over a Wayland desktop (driftmere --desktop) on a headless sway with swaybg's
// wallpaper and a plain floating window of a known colour: the layer shell surface shows the
// wallpaper and the window through, its flakes move, snow settles on the bottom edge and on the
// window's top (sway tells where it is) and melts when it moves, a click reaches the window, a
// full-screen window gets no snow, the program's own window is never shown, an output added while
// it runs gets a layer of its own, and --quit ends it.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>
#include <cstdio>

#include "support/program_harness.h"
#include "support/runnable_copy.h"
#include "support/wayland_session.h"

namespace {
const QSize kOutput(640, 480);
constexpr QRgb kWallpaper = 0x204080u;
constexpr QRgb kWindowColour = 0xc06020u;
constexpr QRgb kWhite = 0xffffffu;
const QString kWindowTitle = QStringLiteral("under-the-layer");
const QRect kWindowPlace(120, 260, 360, 120);
const QRect kSky(0, 0, 640, 200);
// Snow takes its time to pile up; a change of the desktop reaches the picture within a second.
constexpr int kSnowMs = 40000;
constexpr int kPromptMs = 1000;

// A plain window of one colour that says when it is clicked.
class PlainWindow : public QRasterWindow {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), QColor::fromRgb(kWindowColour));
    }
    void mousePressEvent(QMouseEvent*) override {
        std::fputs("click\n", stdout);
        std::fflush(stdout);
    }
};

int RunWindow(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PlainWindow window;
    window.setTitle(kWindowTitle);
    window.resize(kWindowPlace.size());
    window.show();
    return app.exec();
}
}  // namespace

class TstWaylandDesktopLayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void showsTheDesktopThrough();
    void snowSettlesOnTheBottomAndTheWindowTop();
    void clickReachesTheWindowBeneath();
    void movedWindowLeavesNoSnowInTheAir();
    void fullScreenWindowGetsNoSnow();
    void addedOutputGetsItsOwnLayer();
    void quitEndsTheLayer();
    void cleanupTestCase();

  private:
    QImage Shot(Evidence& evidence, const QString& name, QString* note);
    QRect WindowPlace() { return session_->FindView(kWindowTitle).rect; }

    std::unique_ptr<WaylandSession> session_;
    QProcess wallpaper_;
    QProcess window_;
    std::unique_ptr<ProgramUnderTest> program_;
};

QImage TstWaylandDesktopLayer::Shot(Evidence& evidence, const QString& name, QString* note) {
    const QImage shot = session_->Screenshot();
    *note = QStringLiteral(" (screenshot: ") + evidence.Keep(shot, name) + u')';
    return shot;
}

void TstWaylandDesktopLayer::initTestCase() {
    session_ = std::make_unique<WaylandSession>(kOutput);
    QVERIFY2(session_->Start(20000), qPrintable(session_->Error()));
    QVERIFY(session_->StartClient(
        wallpaper_, {QStringLiteral("swaybg"), QStringLiteral("-c"),
                     QStringLiteral("#%1").arg(kWallpaper, 6, 16, QLatin1Char('0'))}));
    QTRY_VERIFY_WITH_TIMEOUT((session_->Screenshot().pixel(320, 100) & 0xffffffu) == kWallpaper,
                             10000);
    QVERIFY(!RunnableCopyOfSelf().isEmpty());
    QVERIFY(session_->StartClient(window_, {RunnableCopyOfSelf(), QStringLiteral("--window")}));
    QTRY_VERIFY_WITH_TIMEOUT(session_->FindView(kWindowTitle).pid > 0, 15000);
    QVERIFY2(session_->Float(kWindowTitle, kWindowPlace, 10000), qPrintable(session_->Error()));

    program_ = std::make_unique<ProgramUnderTest>();
    if (WaylandSession::ClientsRunAsNobody()) {
        program_->SetRunAsNobody(true);
        program_->MakeFolderWritableForProgram();
    }
    program_->SetArguments({QStringLiteral("--desktop")});
    program_->CaptureErrors();
    // The leaks of Qt's own Wayland objects at the end are known by their library only when the
    // sanitizer walks the whole stack: the fast walk stops inside libwayland-client.
    QVERIFY(program_->Start(
        false, session_->ClientEnvironment()
                   << QStringLiteral("SWAYSOCK=") + session_->IpcSocket()
                   << QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")
                   << QStringLiteral("ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0")));
    QTRY_VERIFY2_WITH_TIMEOUT(program_->Errors().contains(QStringLiteral("wayland-layer")),
                              qPrintable(program_->Errors() + session_->Logs()), 20000);
}

void TstWaylandDesktopLayer::showsTheDesktopThrough() {
    Evidence evidence;
    QString note;
    QImage previous;
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage&) {
                     const QImage s = session_->Screenshot();
                     const bool moving = !previous.isNull() &&
                                         ProgramUnderTest::Differences(previous, s, kSky) > 10 &&
                                         ProgramUnderTest::CountColor(s, kSky, kWhite) >= 10;
                     previous = s;
                     return moving;
                 },
                 20000),
             qPrintable(program_->Errors()));
    const QImage s = Shot(evidence, QStringLiteral("through"), &note);
    const QRect inside = kWindowPlace.adjusted(10, 10, -10, -10);
    QVERIFY2(ProgramUnderTest::ColorShare(s, kSky, kWallpaper) > 0.97, qPrintable(note));
    QVERIFY2(ProgramUnderTest::ColorShare(s, inside, kWindowColour) > 0.97, qPrintable(note));
    QVERIFY2(ProgramUnderTest::CountColor(s, s.rect(), 0x000000u) == 0, qPrintable(note));
    // The program's own window is never one of the desktop's.
    QCOMPARE(session_->FindView(QStringLiteral("Snow")).pid, 0);
}

void TstWaylandDesktopLayer::snowSettlesOnTheBottomAndTheWindowTop() {
    Evidence evidence;
    QString note;
    const QRect bottom(0, kOutput.height() - 1, kOutput.width(), 1);
    const QRect top = ProgramUnderTest::RowAbove(WindowPlace());
    QImage last;
    const bool settled = QTest::qWaitFor(
        [&] {
            last = session_->Screenshot();
            return ProgramUnderTest::CountColor(last, bottom, kWhite) >= 20 &&
                   ProgramUnderTest::CountColor(last, top, kWhite) >= 8;
        },
        kSnowMs);
    evidence.Keep(last, QStringLiteral("settled"));
    QVERIFY2(settled, "no snow on the bottom edge and the window's top");
    // The window's own top row keeps its colour.
    QCOMPARE(ProgramUnderTest::CountColor(last, top.translated(0, 1), kWhite), 0);
}

void TstWaylandDesktopLayer::clickReachesTheWindowBeneath() {
    QByteArray said = window_.readAllStandardOutput();
    const QPoint at = WindowPlace().center();
    // A first click the VNC server gives before the pointer has come to its place is given
    // again; a layer that caught the input would take every one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY2(session_->Input().Click(at), qPrintable(session_->Input().Error()));
        if (QTest::qWaitFor(
                [&] { return (said += window_.readAllStandardOutput()).contains("click"); },
                3000)) {
            return;
        }
    }
    QTRY_VERIFY2_WITH_TIMEOUT(
        (said += window_.readAllStandardOutput()).contains("click"),
        qPrintable(QStringLiteral("clicked at %1,%2; the window said: %3 %4")
                       .arg(at.x())
                       .arg(at.y())
                       .arg(QString::fromUtf8(said))
                       .arg(QString::fromUtf8(window_.readAllStandardError()))),
        5000);
}

void TstWaylandDesktopLayer::movedWindowLeavesNoSnowInTheAir() {
    Evidence evidence;
    const QRect old = ProgramUnderTest::RowAbove(WindowPlace());
    QVERIFY(ProgramUnderTest::CountColor(session_->Screenshot(), old, kWhite) >= 8);
    QVERIFY2(session_->Command({QStringLiteral("[title=\"%1\"]").arg(kWindowTitle),
                                QStringLiteral("move position 200 340")}),
             qPrintable(session_->Error()));
    QTRY_VERIFY_WITH_TIMEOUT(WindowPlace().top() == 340, 5000);
    QTest::qWait(kPromptMs);
    // No snow stays where the top was: flakes falling past move on between two looks.
    const QRect air = old.adjusted(0, -3, 0, 0);
    QList<QImage> looks;
    for (int look = 0; look < 3; ++look) {
        looks << session_->Screenshot();
        evidence.Keep(looks.back(), QStringLiteral("moved_%1").arg(look));
        QTest::qWait(250);
    }
    QCOMPARE(ProgramUnderTest::StillColor(looks, air, 0xffffff), 0);
}

void TstWaylandDesktopLayer::fullScreenWindowGetsNoSnow() {
    Evidence evidence;
    QVERIFY(session_->Command(
        {QStringLiteral("[title=\"%1\"]").arg(kWindowTitle), QStringLiteral("fullscreen enable")}));
    QTRY_VERIFY_WITH_TIMEOUT(session_->FindView(kWindowTitle).fullscreen, 5000);
    QTest::qWait(kPromptMs);
    for (int look = 0; look < 4; ++look) {
        const QImage s = session_->Screenshot();
        evidence.Keep(s, QStringLiteral("full_screen_%1").arg(look));
        QCOMPARE(ProgramUnderTest::CountColor(s, s.rect(), kWindowColour),
                 kOutput.width() * kOutput.height());
        QTest::qWait(250);
    }
    QVERIFY(session_->Command({QStringLiteral("[title=\"%1\"]").arg(kWindowTitle),
                               QStringLiteral("fullscreen disable")}));
    QVERIFY(QTest::qWaitFor(
        [&] { return ProgramUnderTest::CountColor(session_->Screenshot(), kSky, kWhite) >= 10; },
        10000));
}

void TstWaylandDesktopLayer::addedOutputGetsItsOwnLayer() {
    Evidence evidence;
    const QString added = session_->AddOutput(QSize(480, 360), QPoint(640, 0), 1, 10000);
    QVERIFY2(!added.isEmpty(), qPrintable(session_->Error()));
    // Snow falls over the new output's wallpaper too, and nothing black covers it.
    QImage previous;
    QImage last;
    const bool falling = QTest::qWaitFor(
        [&] {
            last = session_->Screenshot(added);
            const bool moving = !previous.isNull() &&
                                ProgramUnderTest::Differences(previous, last, last.rect()) > 5 &&
                                ProgramUnderTest::CountColor(last, last.rect(), kWhite) >= 5;
            previous = last;
            return moving;
        },
        20000);
    evidence.Keep(last, QStringLiteral("added_output"));
    QVERIFY2(falling, qPrintable(program_->Errors()));
    QVERIFY(ProgramUnderTest::ColorShare(last, last.rect(), kWallpaper) > 0.97);
    QCOMPARE(ProgramUnderTest::CountColor(last, last.rect(), 0x000000u), 0);
}

void TstWaylandDesktopLayer::quitEndsTheLayer() {
    QCOMPARE(program_->RunAgain({QStringLiteral("--quit")}, 10000), 0);
    QVERIFY(program_->WaitForExit(5000));
    QCOMPARE(program_->Process().exitCode(), 0);
}

void TstWaylandDesktopLayer::cleanupTestCase() {
    program_.reset();
    window_.kill();
    wallpaper_.kill();
    window_.waitForFinished();
    wallpaper_.waitForFinished();
    session_.reset();
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) {
        return RunWindow(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TstWaylandDesktopLayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland_desktop_layer.moc"
