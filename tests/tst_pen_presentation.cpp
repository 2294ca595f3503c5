// What reaches the screen is exactly the drawing surface after each thing the show paints: pen
// strokes, text, pictures and wide dots, each of which shows only the part of the surface it may
// have changed. The helper pen_canvas (tests/support/pen_canvas.cpp) paints them one step at a
// time through the show's own presenter and writes the surface after each; here the screen must
// become that picture, pixel for pixel.
//
// One desktop a run, as DRIFTMERE_PEN_DESKTOP says:
//   x11      on the X server in DISPLAY (tests/support/with_xvfb.sh);
//   wayland  on a private headless sway of its own, read back with grim;
//   wine     the Windows helper under Wine on the X server of tests/support/with_wine.sh.
// DRIFTMERE_PEN_CANVAS names the helper, DRIFTMERE_PEN_PATH the way to the screen it must take
// ("x11-direct", "wayland-buffers", "gdi-direct", "window-buffer"). With DRIFTMERE_PEN_DEPTH=16
// the screen holds 16 bits a pixel, and both pictures are compared at that depth.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "support/program_harness.h"
#include "support/wayland_session.h"

namespace {
constexpr int kSteps = 5;
const char* const kStepNames[kSteps] = {"black", "strokes", "text", "pictures", "over all"};

QImage AtDepth(const QImage& picture, int depth) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return depth == 16
               ? rgb.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32)
               : rgb;
}
}  // namespace

class TstPenPresentation : public QObject {
    Q_OBJECT
  private slots:
    void screenIsTheSurfaceAfterEachStep();
};

void TstPenPresentation::screenIsTheSurfaceAfterEachStep() {
    const QString desktop = qEnvironmentVariable("DRIFTMERE_PEN_DESKTOP");
    const QString helper = qEnvironmentVariable("DRIFTMERE_PEN_CANVAS");
    const QString path = qEnvironmentVariable("DRIFTMERE_PEN_PATH");
    const int depth = qEnvironmentVariableIntValue("DRIFTMERE_PEN_DEPTH");
    QVERIFY2(QFile::exists(helper), "DRIFTMERE_PEN_CANVAS names no file");
    QVERIFY2(desktop == QLatin1String("x11") || desktop == QLatin1String("wayland") ||
                 desktop == QLatin1String("wine"),
             "DRIFTMERE_PEN_DESKTOP is none of x11, wayland, wine");

    // The helper runs from a folder of its own, which it writes; as nobody, where the tests run
    // as root and the desktop's programs run as nobody.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther |
                                             QFile::ExeOther);
    const QString exe =
        folder.filePath(desktop == QLatin1String("wine") ? QStringLiteral("pen_canvas.exe")
                                                         : QStringLiteral("pen_canvas"));
    QVERIFY(QFile::copy(helper, exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadOther | QFile::ExeOther);

    std::unique_ptr<WaylandSession> session;
    QStringList env = QProcess::systemEnvironment();
    env << QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1");
    QString program = exe;
    QStringList args;
    if (desktop == QLatin1String("wayland")) {
        session = std::make_unique<WaylandSession>(QSize(1024, 768));
        QVERIFY2(session->Start(20000), qPrintable(session->Error()));
        for (const QString& line : session->ClientEnvironment()) {
            const QString name = line.section(u'=', 0, 0) + u'=';
            env.removeIf([&name](const QString& other) { return other.startsWith(name); });
        }
        env << session->ClientEnvironment();
        if (WaylandSession::ClientsRunAsNobody()) {
            // The leak checker's suppressions, in the checkout, may lie where nobody cannot
            // read them (a clone in a private folder); the helper reads a copy beside itself.
            static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]*)"));
            for (QString& line : env) {
                const QRegularExpressionMatch match = suppressions.match(line);
                if (line.startsWith(QLatin1String("LSAN_OPTIONS=")) && match.hasMatch()) {
                    const QString copy = folder.filePath(QStringLiteral("lsan.supp"));
                    QVERIFY(QFile::copy(match.captured(1), copy));
                    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadOther);
                    line.replace(match.capturedStart(1), match.capturedLength(1), copy);
                }
            }
            program = QStringLiteral("setpriv");
            args = QStringList{QStringLiteral("--reuid=65534"),  QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig"),
                               QStringLiteral("SIGKILL"),        exe};
        }
    } else if (desktop == QLatin1String("wine")) {
        program = qEnvironmentVariable("DRIFTMERE_WINE");
        args = QStringList{exe};
    }
    const auto grab = [&] {
        return AtDepth(session ? session->Screenshot() : ProgramUnderTest::GrabScreen(), depth);
    };

    QProcess canvas;
    canvas.setEnvironment(env);
    canvas.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray errors;
    QObject::connect(&canvas, &QProcess::readyReadStandardError,
                     [&] { errors += canvas.readAllStandardError(); });
    canvas.start(program, args);
    QVERIFY2(canvas.waitForStarted(10000), qPrintable(canvas.errorString()));

    Evidence evidence;
    const QDir dir(folder.path());
    for (int step = 0; step < kSteps; ++step) {
        const QString name = QStringLiteral("step%1").arg(step);
        const QString what = QString::fromLatin1(kStepNames[step]);
        QVERIFY2(Eventually(
                     [&] {
                         return QFile::exists(dir.filePath(name + QStringLiteral(".ready"))) ||
                                canvas.state() == QProcess::NotRunning;
                     },
                     60000),
                 qPrintable(what));
        QVERIFY2(
            canvas.state() == QProcess::Running,
            qPrintable(what + QStringLiteral(": the helper ended: ") + QString::fromUtf8(errors)));
        QImage surface;
        QVERIFY2(surface.load(dir.filePath(name + QStringLiteral(".png"))), qPrintable(what));
        surface = AtDepth(surface, depth);
        // The frame reaches the screen a little later; it must then be the surface exactly.
        QImage screen;
        Eventually(
            [&] {
                screen = grab();
                return screen == surface;
            },
            5000);
        QCOMPARE(screen.size(), surface.size());
        const QString mismatch = ProgramUnderTest::Mismatch(screen, surface);
        if (!mismatch.isEmpty()) {
            evidence.Keep(screen, name + QStringLiteral("-screen"));
            evidence.Keep(surface, name + QStringLiteral("-surface"));
        }
        QVERIFY2(mismatch.isEmpty(), qPrintable(what + QStringLiteral(": ") + mismatch));
        if (step > 0) {
            // Each step painted something.
            QImage before;
            QVERIFY(before.load(dir.filePath(QStringLiteral("step%1.png").arg(step - 1))));
            QVERIFY2(AtDepth(before, depth) != surface, qPrintable(what));
        }
        QFile(dir.filePath(name + QStringLiteral(".go"))).open(QIODevice::WriteOnly);
    }
    QVERIFY(canvas.waitForFinished(30000));
    QVERIFY2(canvas.exitStatus() == QProcess::NormalExit && canvas.exitCode() == 0,
             qPrintable(QString::fromUtf8(errors)));
    // The way the frames took: the one this desktop is to be checked on.
    QVERIFY2(QString::fromUtf8(errors).contains(QStringLiteral("driftmere: presentation: ") + path),
             qPrintable(QString::fromUtf8(errors)));
}

QTEST_MAIN(TstPenPresentation)
#include "tst_pen_presentation.moc"
