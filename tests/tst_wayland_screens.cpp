// The real program as a native Wayland client of a compositor with several outputs: a window of
// the show on each output, snow falling and settling on each, the menu bar on the first one alone,
// the pen on the second, a snapshot of the whole desktop; then, while the show runs, an output
// added (it gets its show), the first one's scale changed from 1 to 2 (its scene starts again at
// the new size, every flake a 2x2 block), the added output unplugged (its window goes, the others
// go on), and the first output unplugged (the menu bar and the greeting move to the second); last,
// "退出" leaves no window.
#include <QtTest>
#include <algorithm>
#include <memory>

#include "support/program_harness.h"
#include "support/scale_checks.h"
#include "support/wayland_session.h"

// As QTRY_VERIFY2_WITH_TIMEOUT, in real time: each screenshot takes a while of its own.
#define POLL_VERIFY2(expr, message, msecs) \
    QVERIFY2(Eventually([&] { return static_cast<bool>(expr); }, msecs), message)
#define POLL_VERIFY(expr, msecs) QVERIFY(Eventually([&] { return static_cast<bool>(expr); }, msecs))

namespace {
const QSize kFirst(1024, 768);
const QSize kSecond(800, 600);
const QSize kThird(640, 480);
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kRed = 0xff0000u;
constexpr QRgb kLightGreen = 0xc0ffc0u;
constexpr std::uint32_t kReturnKey = 0xff0d;
constexpr int kMenuBarHeight = 27;
constexpr int kGroundHeight = 203;
const QPoint kClear = QRect(58, 6, 67, 19).center();
const QPoint kSave = QRect(218, 6, 67, 19).center();
const QPoint kExit = QRect(9, 6, 53, 19).center();
const QString kShow = QStringLiteral("Snow");
const QString kMessageTitle = QStringLiteral("提示");

int Lit(const QImage& image, QRect area) {
    return area.width() * area.height() - ProgramUnderTest::CountColor(image, area, 0x000000u);
}

// The sky of an output of that size: between the menu bar's band and the ground picture.
QRect Sky(QSize size) {
    return QRect(0, kMenuBarHeight, size.width(), size.height() - kMenuBarHeight - kGroundHeight);
}
}  // namespace

class TstWaylandScreens : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void aWindowOnEveryOutput();
    void snowFallsAndSettlesOnEveryOutput();
    void oneMenuBarOnTheFirstOutput();
    void penDrawsOnTheSecondOutput();
    void snapshotHoldsTheWholeDesktop();
    void outputAddedAndScaleChanged();
    void addedOutputUnplugged();
    void primaryOutputUnplugged();
    void exitLeavesNoWindow();
    void cleanup() { evidence_.Settle(); }
    void cleanupTestCase();

  private:
    QString Why(const QString& what);
    QString OutputsText();
    int Shows();

    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<ProgramUnderTest> program_;
    QString first_;
    QString second_;
    QString third_;
    Evidence evidence_;
};

QString TstWaylandScreens::Why(const QString& what) {
    return what + QStringLiteral("\nthe program said: ") + program_->Errors() + session_->Logs();
}

QString TstWaylandScreens::OutputsText() {
    QStringList text;
    for (const WaylandSession::Output& output : session_->Outputs()) {
        text << QStringLiteral("%1 %2,%3 %4x%5 scale %6%7")
                    .arg(output.name)
                    .arg(output.rect.x())
                    .arg(output.rect.y())
                    .arg(output.rect.width())
                    .arg(output.rect.height())
                    .arg(output.scale)
                    .arg(output.active ? QString() : QStringLiteral(" (inactive)"));
    }
    return text.join(QStringLiteral("; "));
}

int TstWaylandScreens::Shows() {
    const qint64 pid = program_->Process().processId();
    const QList<WaylandSession::View> views = session_->Views();
    return static_cast<int>(std::count_if(views.begin(), views.end(), [&](const auto& view) {
        return view.title == kShow && view.pid == pid;
    }));
}

void TstWaylandScreens::initTestCase() {
    session_ = std::make_unique<WaylandSession>(kFirst, 1, WaylandSession::Kind::Unpluggable);
    QVERIFY2(session_->Start(20000), qPrintable(session_->Error()));
    const QList<WaylandSession::Output> outputs = session_->Outputs();
    QCOMPARE(outputs.size(), 1);
    first_ = outputs[0].name;
    second_ = session_->AddOutput(kSecond, QPoint(kFirst.width(), 0), 1, 10000);
    QVERIFY2(!second_.isEmpty(), qPrintable(session_->Error()));

    program_ = std::make_unique<ProgramUnderTest>();
    if (WaylandSession::ClientsRunAsNobody()) {
        program_->SetRunAsNobody(true);
        program_->MakeFolderWritableForProgram();
    }
    program_->CaptureErrors();
    QVERIFY(program_->Start(false, session_->ClientEnvironment()
                                       << QStringLiteral("DRIFTMERE_REPORT_MESSAGES=1")));
    POLL_VERIFY2(Shows() == 2, qPrintable(Why(QStringLiteral("not two windows"))), 20000);
}

void TstWaylandScreens::cleanupTestCase() {
    program_.reset();
    session_.reset();
}

void TstWaylandScreens::aWindowOnEveryOutput() {
    // Each output is covered by a window of its own.
    QList<QRect> places;
    for (const WaylandSession::View& view : session_->Views()) {
        if (view.title == kShow) {
            places << view.rect;
            QVERIFY(view.fullscreen);
        }
    }
    std::sort(places.begin(), places.end(),
              [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    QCOMPARE(places, (QList<QRect>{QRect(QPoint(0, 0), kFirst),
                                   QRect(QPoint(kFirst.width(), 0), kSecond)}));
}

void TstWaylandScreens::snowFallsAndSettlesOnEveryOutput() {
    for (const auto& each : {std::pair{first_, kFirst}, std::pair{second_, kSecond}}) {
        const QString output = each.first;
        const QSize size = each.second;
        QImage before;
        POLL_VERIFY2((before = session_->Screenshot(output),
                      ProgramUnderTest::CountColor(before, Sky(size), kWhite) > 50),
                     qPrintable(Why(output + QStringLiteral(": no snow, ") +
                                    evidence_.Keep(before, output + QStringLiteral("_snow")))),
                     10000);
        QImage after;
        POLL_VERIFY2((after = session_->Screenshot(output),
                      ProgramUnderTest::Differences(before, after, Sky(size)) > 50),
                     qPrintable(output + QStringLiteral(": the snow stands still")), 10000);
    }
    // Cleared, the bottom edge of each output is free, and snow settles along it.
    QVERIFY(session_->Input().Click(kClear));
    for (const auto& each : {std::pair{first_, kFirst}, std::pair{second_, kSecond}}) {
        const QString output = each.first;
        const QSize size = each.second;
        const QRect lastRow(0, size.height() - 1, size.width(), 1);
        QImage shot;
        POLL_VERIFY2((shot = session_->Screenshot(output),
                      ProgramUnderTest::CountColor(shot, lastRow, kWhite) >= 5 &&
                          ProgramUnderTest::CountColor(shot, lastRow, kWhite) +
                                  ProgramUnderTest::CountColor(shot, lastRow, 0x000000u) ==
                              size.width()),
                     qPrintable(output + QStringLiteral(": no snow on the bottom edge, ") +
                                evidence_.Keep(shot, output + QStringLiteral("_bottom"))),
                     20000);
    }
}

void TstWaylandScreens::oneMenuBarOnTheFirstOutput() {
    const QImage first = session_->Screenshot(first_);
    const QImage second = session_->Screenshot(second_);
    const QString note = evidence_.Keep(first, QStringLiteral("bar_first")) + u' ' +
                         evidence_.Keep(second, QStringLiteral("bar_second"));
    QVERIFY2(ProgramUnderTest::CountColor(first, QRect(9, 6, 53, 19), kRed) > 20, qPrintable(note));
    const QRect rightLabels = ProgramUnderTest::ColorBounds(
        first, QRect(0, 0, kFirst.width(), kMenuBarHeight), kLightGreen);
    QVERIFY2(rightLabels.right() >= kFirst.width() - 3, qPrintable(note));
    QVERIFY2(ProgramUnderTest::CountColor(second, second.rect(), kRed) == 0 &&
                 ProgramUnderTest::CountColor(second, second.rect(), kLightGreen) == 0,
             qPrintable(note));
}

void TstWaylandScreens::penDrawsOnTheSecondOutput() {
    QVERIFY2(session_->InputOn(second_, 10000), qPrintable(session_->Error()));
    QList<QPoint> stroke;
    for (int x = 100; x <= 700; x += 30) {
        stroke << QPoint(x, 250);
    }
    QVERIFY2(session_->Input().Stroke(stroke), qPrintable(session_->Input().Error()));
    QImage second;
    POLL_VERIFY2(
        (second = session_->Screenshot(second_),
         ProgramUnderTest::CountColor(second, QRect(100, 248, 601, 5), kGreen) > 1500),
        qPrintable(QStringLiteral("no stroke: ") + evidence_.Keep(second, QStringLiteral("pen"))),
        30000);
    const QRect drawn = ProgramUnderTest::ColorBounds(second, second.rect(), kGreen);
    QVERIFY2(QRect(97, 246, 607, 9).contains(drawn),
             qPrintable(evidence_.Keep(second, QStringLiteral("pen_bounds"))));
    QCOMPARE(
        ProgramUnderTest::CountColor(session_->Screenshot(first_), QRect(0, 240, 1024, 20), kGreen),
        0);
    QVERIFY2(session_->InputOn(first_, 10000), qPrintable(session_->Error()));
}

void TstWaylandScreens::snapshotHoldsTheWholeDesktop() {
    const QImage second = session_->Screenshot(second_);
    QVERIFY(session_->Input().Click(kSave));
    POLL_VERIFY2(session_->FindView(kMessageTitle).pid > 0,
                 qPrintable(Why(QStringLiteral("no message box"))), 15000);
    POLL_VERIFY(program_->Snapshots().size() == 1, 5000);
    QImage saved;
    QVERIFY(saved.load(program_->FilePath(program_->Snapshots().first()), "BMP"));
    saved = saved.convertToFormat(QImage::Format_RGB32);
    const QString note = evidence_.Keep(saved, QStringLiteral("saved"));
    // The bounding box of both outputs, each where it lies, black where none is.
    QCOMPARE(saved.size(), QSize(kFirst.width() + kSecond.width(), kFirst.height()));
    QVERIFY2(Lit(saved, QRect(kFirst.width(), kSecond.height(), kSecond.width(),
                              kFirst.height() - kSecond.height())) == 0,
             qPrintable(note));
    QVERIFY2(ProgramUnderTest::CountColor(saved, QRect(9, 6, 53, 19), kRed) > 20, qPrintable(note));
    // The second output's part: its stroke and its ground picture, as the output showed them.
    const QImage savedSecond = saved.copy(QRect(QPoint(kFirst.width(), 0), kSecond));
    QVERIFY2(ProgramUnderTest::Differences(ProgramUnderTest::WithoutSnow(savedSecond),
                                           ProgramUnderTest::WithoutSnow(second),
                                           savedSecond.rect()) < kSecond.width() * 6,
             qPrintable(note));
    QVERIFY2(ProgramUnderTest::CountColor(savedSecond, QRect(100, 248, 601, 5), kGreen) > 1000,
             qPrintable(note));

    const WaylandSession::View box = session_->FindView(kMessageTitle);
    QVERIFY(session_->Input().Click(box.rect.topLeft() + QPoint(12, 12)));
    QVERIFY(session_->Input().Key(kReturnKey));
    POLL_VERIFY(session_->FindView(kMessageTitle).pid == 0, 10000);
}

void TstWaylandScreens::outputAddedAndScaleChanged() {
    // An output added while the show runs gets its show within a second (the compositor's and
    // the screenshots' own time aside).
    third_ = session_->AddOutput(kThird, QPoint(kFirst.width() + kSecond.width(), 0), 1, 10000);
    const QString third = third_;
    QVERIFY2(!third.isEmpty(), qPrintable(session_->Error()));
    POLL_VERIFY2(Shows() == 3,
                 qPrintable(Why(QStringLiteral("no third window; outputs: ") + OutputsText())),
                 3000);
    QImage shot;
    POLL_VERIFY2((shot = session_->Screenshot(third),
                  ProgramUnderTest::CountColor(shot, Sky(kThird), kWhite) > 30),
                 qPrintable(QStringLiteral("no snow on the added output: ") +
                            evidence_.Keep(shot, QStringLiteral("third"))),
                 10000);

    // The first output at a scale of 2: its scene starts again on its 512x384 logical pixels,
    // each a 2x2 block: the greeting in the middle, flakes of 2x2, snow on the bottom row.
    QVERIFY(session_->Command(
        {QStringLiteral("output"), first_, QStringLiteral("scale"), QStringLiteral("2")}));
    QImage first;
    QRect greeting;
    POLL_VERIFY2((first = session_->Screenshot(first_),
                  greeting = ProgramUnderTest::ColorBounds(
                      first, QRect(QPoint(0, 60), kFirst - QSize(0, 60)), kGreen),
                  first.size() == kFirst && !greeting.isEmpty() &&
                      std::abs(greeting.center().x() - kFirst.width() / 2) < 40 &&
                      std::abs(greeting.center().y() - kFirst.height() / 2) < 120),
                 qPrintable(Why(QStringLiteral("no greeting in the middle at a scale of 2: ") +
                                evidence_.Keep(first, QStringLiteral("scale2")))),
                 10000);
    scale_checks::LoneFlakes flakes;
    POLL_VERIFY2(
        (first = session_->Screenshot(first_),
         flakes = scale_checks::FindLoneFlakes(first, QRect(0, 60, kFirst.width(), 300), 2),
         scale_checks::Uniform(flakes, 2)),
        qPrintable(scale_checks::Describe(flakes, 2) + u' ' +
                   evidence_.Keep(first, QStringLiteral("flakes2"))),
        10000);
    // Cleared, snow settles on the bottom row of device pixels. The menu bar is twice as large.
    QVERIFY(session_->Input().Click(kClear * 2));
    const QRect lastRow(0, kFirst.height() - 1, kFirst.width(), 1);
    POLL_VERIFY2((first = session_->Screenshot(first_),
                  ProgramUnderTest::CountColor(first, lastRow, kWhite) >= 10 &&
                      ProgramUnderTest::CountColor(first, lastRow, kWhite) +
                              ProgramUnderTest::CountColor(first, lastRow, 0x000000u) ==
                          kFirst.width()),
                 qPrintable(QStringLiteral("no snow on the bottom row at a scale of 2: ") +
                            evidence_.Keep(first, QStringLiteral("bottom2"))),
                 20000);
}

void TstWaylandScreens::addedOutputUnplugged() {
    // The added output's window goes with it; the program goes on, its show on the other two.
    QVERIFY2(session_->RemoveOutput(third_, 10000), qPrintable(session_->Error()));
    POLL_VERIFY2(Shows() == 2,
                 qPrintable(Why(QStringLiteral("not two windows; outputs: ") + OutputsText())),
                 3000);
    QCOMPARE(program_->Process().state(), QProcess::Running);
    QImage before = session_->Screenshot(second_);
    POLL_VERIFY(
        ProgramUnderTest::Differences(before, session_->Screenshot(second_), Sky(kSecond)) > 20,
        10000);
    before = session_->Screenshot(first_);
    POLL_VERIFY(
        ProgramUnderTest::Differences(before, session_->Screenshot(first_), before.rect()) > 20,
        10000);
    // The first output still has its menu bar, twice as large.
    QVERIFY2(ProgramUnderTest::CountColor(before, QRect(18, 12, 106, 38), kRed) > 80,
             qPrintable(evidence_.Keep(before, QStringLiteral("unplugged_third"))));
}

void TstWaylandScreens::primaryOutputUnplugged() {
    // The second output becomes the primary one: one window, on it, with the menu bar and the
    // greeting in its middle.
    QVERIFY2(session_->RemoveOutput(first_, 10000), qPrintable(session_->Error()));
    POLL_VERIFY2(Shows() == 1,
                 qPrintable(Why(QStringLiteral("not one window; outputs: ") + OutputsText())),
                 3000);
    QImage second;
    QRect greeting;
    POLL_VERIFY2(
        (second = session_->Screenshot(second_),
         greeting = ProgramUnderTest::ColorBounds(
             second, QRect(QPoint(0, kMenuBarHeight), kSecond - QSize(0, kMenuBarHeight)), kGreen),
         ProgramUnderTest::CountColor(second, QRect(9, 6, 53, 19), kRed) > 20 &&
             !greeting.isEmpty() && std::abs(greeting.center().x() - kSecond.width() / 2) < 40 &&
             std::abs(greeting.center().y() - kSecond.height() / 2) < 120),
        qPrintable(Why(QStringLiteral("no menu bar or greeting on the second output: ") +
                       OutputsText() + u' ' +
                       evidence_.Keep(second, QStringLiteral("unplugged_first")))),
        10000);
    const WaylandSession::View view = session_->FindView(kShow);
    QVERIFY(view.fullscreen);
    QCOMPARE(view.rect.size(), kSecond);
    // The snow goes on there.
    POLL_VERIFY(
        ProgramUnderTest::Differences(second, session_->Screenshot(second_), Sky(kSecond)) > 20,
        10000);
}

void TstWaylandScreens::exitLeavesNoWindow() {
    QVERIFY2(session_->InputOn(second_, 10000), qPrintable(session_->Error()));
    QVERIFY(session_->Input().Click(kExit));
    QVERIFY2(program_->WaitForExit(10000), qPrintable(Why(QStringLiteral("still running"))));
    QCOMPARE(program_->Process().exitCode(), 0);
    QCOMPARE(Shows(), 0);
}

QTEST_MAIN(TstWaylandScreens)
#include "tst_wayland_screens.moc"
