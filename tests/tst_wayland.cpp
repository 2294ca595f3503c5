// The real program as a native Wayland client of a headless wlroots compositor: its window fills
// the output, the scene shows and snow falls, the pen draws, and "保存画面" saves a picture of the
// window and says where. Input goes through a VNC server, screenshots come from the compositor.
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <memory>

#include "support/program_harness.h"
#include "support/wayland_session.h"

namespace {
const QSize kOutput(1024, 768);
constexpr QRgb kBlack = 0x000000u;
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr std::uint32_t kReturnKey = 0xff0d;
constexpr int kMenuBarHeight = 27;
constexpr int kGroundHeight = 203;
const QPoint kSave = QRect(218, 6, 67, 19).center();
// The labels at the left of the menu bar, which never change while the program runs.
const QRect kStillPartOfBar(0, 0, 370, kMenuBarHeight);
const QRect kTimeLabel(381, 6, 233, 19);
// Where the greeting lines stand, in the middle of the output.
const QRect kGreetingBand(300, 300, 424, 250);
const QRect kGround(0, kOutput.height() - kGroundHeight, kOutput.width(), kGroundHeight);
// The sky: between the menu bar and the ground picture.
const QRect kSky(0, kMenuBarHeight, kOutput.width(),
                 kOutput.height() - kMenuBarHeight - kGroundHeight);
const QString kMessageTitle = QStringLiteral("提示");
const QString kMessagePrefix = QStringLiteral("driftmere: message: ");
const QString kSavedPrefix = QStringLiteral("保存当前画面成功!保存地址为：");

// The pixels of the area that are neither black, nor white snow, nor green; empty when there
// are none, else how many and the first of them.
QString StrangePixels(const QImage& image, QRect area) {
    int count = 0;
    QString first;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xffffffu;
            if (c != kBlack && c != kWhite && c != kGreen && count++ == 0) {
                first = QStringLiteral("(%1,%2) #%3").arg(x).arg(y).arg(c, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return count == 0
               ? QString()
               : QStringLiteral("%1 pixels of other colours, the first at ").arg(count) + first;
}

int Lit(const QImage& image, QRect area) {
    return area.width() * area.height() - ProgramUnderTest::CountColor(image, area, kBlack);
}

// The points every few pixels along a path of straight segments.
QList<QPoint> Along(const QList<QPoint>& path, int step) {
    QList<QPoint> points;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QPointF from = path[i - 1];
        const QPointF to = path[i];
        const int steps = std::max(1, static_cast<int>(QLineF(from, to).length() / step));
        for (int s = 0; s < steps; ++s) {
            points << (from + (to - from) * s / steps).toPoint();
        }
    }
    points << path.last();
    return points;
}

// How many of the points have a green pixel within two pixels.
int GreenNear(const QImage& image, const QList<QPoint>& points) {
    return static_cast<int>(std::count_if(points.begin(), points.end(), [&](const QPoint& p) {
        return ProgramUnderTest::CountColor(image, QRect(p - QPoint(2, 2), QSize(5, 5)), kGreen) >
               0;
    }));
}

// The text of the last message the program reported, or a null string.
QString LastMessage(const QString& errors) {
    QString message;
    for (const QString& line : errors.split(u'\n')) {
        if (line.startsWith(kMessagePrefix)) {
            message = line.mid(kMessagePrefix.size());
        }
    }
    return message;
}

QString Titles(const QList<WaylandSession::View>& views) {
    QStringList titles;
    for (const WaylandSession::View& view : views) {
        titles << QLatin1Char('"') + view.title + QLatin1Char('"');
    }
    return titles.isEmpty() ? QStringLiteral("none") : titles.join(QStringLiteral(", "));
}
}  // namespace

class TstWayland : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void windowFillsTheOutput();
    void sceneShowsAndSnowFalls();
    void strokeDrawsGreen();
    void saveWritesThePictureOfTheWindow();
    void cleanupTestCase();

  private:
    QImage Screenshot(Evidence& evidence, const QString& name, QString* note);

    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<ProgramUnderTest> program_;
};

QImage TstWayland::Screenshot(Evidence& evidence, const QString& name, QString* note) {
    const QImage shot = session_->Screenshot();
    *note = QStringLiteral(" (screenshot: ") + evidence.Keep(shot, name) + u')';
    return shot;
}

void TstWayland::initTestCase() {
    session_ = std::make_unique<WaylandSession>(kOutput);
    QVERIFY2(session_->Start(20000), qPrintable(session_->Error()));

    program_ = std::make_unique<ProgramUnderTest>();
    if (WaylandSession::ClientsRunAsNobody()) {
        program_->SetRunAsNobody(true);
        program_->MakeFolderWritableForProgram();
    }
    program_->CaptureErrors();
    QVERIFY(program_->Start(false, session_->ClientEnvironment()
                                       << QStringLiteral("DRIFTMERE_REPORT_MESSAGES=1")));
    const qint64 pid = program_->Process().processId();
    QTRY_VERIFY2_WITH_TIMEOUT(
        session_->FindView(QStringLiteral("Snow")).pid == pid,
        qPrintable(QStringLiteral("windows: ") + Titles(session_->Views()) +
                   QStringLiteral("\nthe program said: ") + program_->Errors() + session_->Logs()),
        20000);
}

void TstWayland::cleanupTestCase() {
    program_.reset();
    session_.reset();
}

void TstWayland::windowFillsTheOutput() {
    Evidence evidence;
    // A native Wayland window of the program's own, covering the whole output.
    const WaylandSession::View view = session_->FindView(QStringLiteral("Snow"));
    QCOMPARE(view.shell, QStringLiteral("xdg_shell"));
    QCOMPARE(view.appId, QStringLiteral("example.driftmere.Driftmere"));  // its desktop entry
    QCOMPARE(view.rect, QRect(QPoint(0, 0), kOutput));

    // Nothing of the desktop shows around it: once the scene is up, the sky holds black, snow and
    // green alone.
    QString note;
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT((shot = Screenshot(evidence, QStringLiteral("fills"), &note),
                              ProgramUnderTest::CountColor(shot, kGreetingBand, kGreen) > 1500),
                             10000);
    QCOMPARE(shot.size(), kOutput);
    const QString strange = StrangePixels(shot, kSky);
    QVERIFY2(strange.isEmpty(), qPrintable(strange + note));
}

void TstWayland::sceneShowsAndSnowFalls() {
    Evidence evidence;
    QString note;
    const QImage first = Screenshot(evidence, QStringLiteral("scene"), &note);
    // The greeting, green, in the middle, and nowhere above it.
    const int greeting = ProgramUnderTest::CountColor(first, kGreetingBand, kGreen);
    QVERIFY2(greeting > 1500, qPrintable(QString::number(greeting) + note));
    QVERIFY2(ProgramUnderTest::CountColor(first, QRect(0, kMenuBarHeight, 1024, 250), kGreen) == 0,
             qPrintable(note));
    // The ground picture along the bottom: coloured, not snow.
    const int ground = Lit(ProgramUnderTest::WithoutSnow(first), kGround);
    QVERIFY2(ground > 2000, qPrintable(QString::number(ground) + note));
    // The menu bar with its red "退出".
    QVERIFY2(ProgramUnderTest::CountColor(first, QRect(9, 6, 53, 19), 0xff0000u) > 20,
             qPrintable(note));

    // Snow moves: the sky changes from one screenshot to the next.
    QString laterNote;
    QImage later;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (later = Screenshot(evidence, QStringLiteral("scene_later"), &laterNote),
         ProgramUnderTest::Differences(first, later, kSky) >= 20),
        qPrintable(QStringLiteral("the sky stays still") + note + laterNote), 10000);
}

void TstWayland::strokeDrawsGreen() {
    Evidence evidence;
    // A path across the empty sky, left of and above the greeting.
    const QList<QPoint> path{{100, 150}, {200, 170}, {300, 200}, {380, 260}, {330, 300}};
    const QList<QPoint> samples = Along(path, 5);
    QString note;
    const QImage before = Screenshot(evidence, QStringLiteral("before_stroke"), &note);
    QVERIFY2(GreenNear(before, samples) == 0, qPrintable(QStringLiteral("green already") + note));

    const QList<QPoint> moves = Along(path, 20);
    QVERIFY2(session_->Input().Stroke(moves), qPrintable(session_->Input().Error()));
    QImage after;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (after = Screenshot(evidence, QStringLiteral("after_stroke"), &note),
         GreenNear(after, samples) * 20 >= samples.size() * 19),
        qPrintable(QStringLiteral("%1 of %2 points along the stroke are green")
                       .arg(GreenNear(after, samples))
                       .arg(samples.size()) +
                   note),
        30000);
    // Green only along the path: the stroke ends where the button was released.
    const QRect drawn =
        ProgramUnderTest::ColorBounds(after, QRect(0, kMenuBarHeight, 1024, 280), kGreen);
    const QRect pathBounds = QPolygon(path).boundingRect().adjusted(-3, -3, 3, 3);
    QVERIFY2(pathBounds.contains(drawn), qPrintable(QStringLiteral("green from (%1,%2) to (%3,%4)")
                                                        .arg(drawn.left())
                                                        .arg(drawn.top())
                                                        .arg(drawn.right())
                                                        .arg(drawn.bottom()) +
                                                    note));
}

void TstWayland::saveWritesThePictureOfTheWindow() {
    Evidence evidence;
    QString note;
    const QImage before = Screenshot(evidence, QStringLiteral("before_save"), &note);
    const QRect greeting = ProgramUnderTest::ColorBounds(before, kGreetingBand, kGreen);
    QVERIFY2(greeting.width() > 100, qPrintable(QStringLiteral("no greeting") + note));
    const QDateTime clicked = QDateTime::currentDateTime();
    QVERIFY2(session_->Input().Click(kSave), qPrintable(session_->Input().Error()));

    // The confirmation comes up, and the program reports its text.
    QTRY_VERIFY2_WITH_TIMEOUT(
        session_->FindView(kMessageTitle).pid > 0,
        qPrintable(QStringLiteral("no message box; windows: ") + Titles(session_->Views())), 15000);
    QString message;
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(message = LastMessage(program_->Errors())).isNull(),
        qPrintable(QStringLiteral("no \"") + kMessagePrefix +
                   QStringLiteral("\" line on the program's standard error; snapshots: ") +
                   program_->Snapshots().join(u' ') + QStringLiteral("; it said:\n") +
                   program_->Errors()),
        5000);
    const QImage shot = Screenshot(evidence, QStringLiteral("after_save"), &note);
    const WaylandSession::View box = session_->FindView(kMessageTitle);

    // One file next to the program, named after the moment of the click, and named by the message.
    const QStringList files = program_->Snapshots();
    QVERIFY2(files.size() == 1, qPrintable(QStringLiteral("snapshots: ") + files.join(u' ') +
                                           QStringLiteral("; message: ") + message));
    const QDateTime named = ProgramUnderTest::SnapshotTime(files[0]);
    QVERIFY2(named.isValid() && std::abs(named.secsTo(clicked)) <= 5, qPrintable(files[0]));
    const QString saved = program_->FilePath(files[0]);
    QVERIFY2(message.startsWith(kSavedPrefix), qPrintable(message));
    QCOMPARE(QFileInfo(message.mid(kSavedPrefix.size())).canonicalFilePath(),
             QFileInfo(saved).canonicalFilePath());

    // The picture of the window: the output's size, and what the compositor shows, outside the
    // message box, the clock and the pointer (which the compositor may draw over the label it
    // clicked, and which no picture of the window holds).
    QImage picture;
    QVERIFY(picture.load(saved, "BMP"));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QString pictureNote =
        QStringLiteral(" (saved: ") + evidence.Keep(picture, QStringLiteral("saved")) + u')';
    QCOMPARE(picture.size(), kOutput);
    const QRect hidden = box.rect.adjusted(-30, -30, 30, 30);
    QImage screen = shot;
    QImage mine = picture;
    for (QImage* image : {&screen, &mine}) {
        QPainter painter(image);
        painter.fillRect(hidden, Qt::black);
        painter.fillRect(kTimeLabel, Qt::black);
        painter.fillRect(QRect(kSave - QPoint(4, 4), QSize(32, 32)), Qt::black);
    }
    for (const QRect& area : {kStillPartOfBar, greeting.adjusted(-4, -4, 4, 4), kGround}) {
        const int differences = ProgramUnderTest::Differences(screen, mine, area);
        const int allowed = std::max(10, area.width() * area.height() / 200);
        QVERIFY2(differences <= allowed,
                 qPrintable(QStringLiteral("%1 pixels differ in (%2,%3 %4x%5)")
                                .arg(differences)
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height()) +
                            note + pictureNote));
    }
    QVERIFY2(ProgramUnderTest::CountColor(picture, QRect(9, 6, 53, 19), 0xff0000u) > 20,
             qPrintable(QStringLiteral("no red \"退出\" in the picture") + pictureNote));

    // A click on the box gives it the keyboard; Return closes it, and the show goes on.
    QVERIFY(session_->Input().Click(box.rect.topLeft() + QPoint(12, 12)));
    QVERIFY(session_->Input().Key(kReturnKey));
    QTRY_VERIFY2_WITH_TIMEOUT(session_->FindView(kMessageTitle).pid == 0,
                              qPrintable(QStringLiteral("windows: ") + Titles(session_->Views())),
                              10000);
    QCOMPARE(program_->Process().state(), QProcess::Running);
}

QTEST_MAIN(TstWayland)
#include "tst_wayland.moc"
