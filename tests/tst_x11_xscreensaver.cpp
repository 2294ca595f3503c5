// The hack under the real client: Debian's xscreensaver on an X server, with a ~/.xscreensaver
// whose only program is "driftmere-saver -root". Activated, the screen shows the scene;
// deactivated, the hack is gone. xscreensaver refuses to run as root, so when the tests run as root
// it runs as the user nobody, from folders that user can reach.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
const QRgb kPaleYellow = qRgb(244, 250, 188) & 0xffffffu;
constexpr uid_t kNobody = 65534;

// The processes that run this program file.
QList<qint64> ProcessesOf(const QString& program) {
    QList<qint64> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted) {
            found << pid;
        }
    }
    return found;
}

// The scene over the whole screen: the greeting in the middle, the ground picture along the
// bottom, snow, and no menu bar at the top.
bool ShowsScene(const QImage& screen) {
    const QRect all = screen.rect();
    const QRect greeting = ProgramUnderTest::ColorBounds(screen, all, kGreen);
    if (ProgramUnderTest::CountColor(screen, all, kGreen) < 300 ||
        std::abs(greeting.center().x() - all.width() / 2) > 8) {
        return false;
    }
    if (ProgramUnderTest::CountColor(screen, QRect(0, all.height() - 60, all.width(), 60),
                                     kPaleYellow) < 200 ||
        ProgramUnderTest::CountColor(screen, QRect(0, 0, all.width(), all.height() / 3), kWhite) <
            5) {
        return false;
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < all.width(); ++x) {
            const QRgb pixel = screen.pixel(x, y) & 0xffffffu;
            if (pixel != 0 && pixel != kWhite) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace

class TstX11Xscreensaver : public QObject {
    Q_OBJECT
  private slots:
    void activateShowsTheHackDeactivateEndsIt();

  private:
    // Runs an xscreensaver program as the user xscreensaver runs as.
    QStringList As(const QStringList& command) const;
    bool Command(const QString& what) const;

    QString home_;
    QString path_;
};

QStringList TstX11Xscreensaver::As(const QStringList& command) const {
    QStringList line;
    if (geteuid() == 0) {
        line << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
             << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    }
    line << QStringLiteral("env") << QStringLiteral("HOME=") + home_
         << QStringLiteral("PATH=") + path_
         // The hack's leaks are looked for in tst_x11_saver; here it ends by xscreensaver's hand.
         << QStringLiteral("ASAN_OPTIONS=detect_leaks=0");
    return line + command;
}

bool TstX11Xscreensaver::Command(const QString& what) const {
    QProcess command;
    const QStringList line = As({QStringLiteral("xscreensaver-command"), what});
    command.start(line.first(), line.mid(1));
    return command.waitForFinished(10000) && command.exitStatus() == QProcess::NormalExit &&
           command.exitCode() == 0;
}

void TstX11Xscreensaver::activateShowsTheHackDeactivateEndsIt() {
    Evidence evidence;
    // The program folder and the home folder, both in a folder the other user may enter.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QFile::setPermissions(top.path(), QFile::permissions(top.path()) | QFile::ExeOther |
                                          QFile::ReadOther | QFile::ExeGroup | QFile::ReadGroup);
    const QString app = top.filePath(QStringLiteral("app"));
    home_ = top.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(app) && QDir().mkpath(home_));
    const QString saver = app + QStringLiteral("/driftmere-saver");
    QVERIFY(QFile::copy(QStringLiteral(DRIFTMERE_APP_DIR "/driftmere-saver"), saver));
    QVERIFY(QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/data/config.ini"),
                        app + QStringLiteral("/config.ini")));
    QVERIFY(QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/ui/assets/snowtemp.bmp"),
                        app + QStringLiteral("/snowtemp.bmp")));
    chmod(QFile::encodeName(app).constData(), 0755);
    chmod(QFile::encodeName(saver).constData(), 0755);
    // xscreensaver finds its hacks on the PATH.
    path_ = app + u':' + qEnvironmentVariable("PATH");
    // One program, chosen always; no fading, locking or power saving to wait for.
    QFile settings(home_ + QStringLiteral("/.xscreensaver"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(
        "mode:\tone\n"
        "selected:\t0\n"
        "timeout:\t1:00:00\n"
        "lock:\tFalse\n"
        "fade:\tFalse\n"
        "unfade:\tFalse\n"
        "splash:\tFalse\n"
        "dpmsEnabled:\tFalse\n"
        "grabDesktopImages:\tFalse\n"
        "programs:\tdriftmere-saver -root\t\\n\\\n"
        "\n");
    settings.close();
    if (geteuid() == 0) {
        QVERIFY(chown(QFile::encodeName(home_).constData(), kNobody, kNobody) == 0);
        QVERIFY(chown(QFile::encodeName(settings.fileName()).constData(), kNobody, kNobody) == 0);
    }

    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList line = As({QStringLiteral("xscreensaver"), QStringLiteral("-no-splash")});
    daemon.start(line.first(), line.mid(1));
    QVERIFY(daemon.waitForStarted(10000));
    // Up once it answers.
    QVERIFY(Eventually([this] { return Command(QStringLiteral("-version")); }, 20000));
    const QImage before = ProgramUnderTest::GrabScreen();
    QVERIFY(!ShowsScene(before));

    QVERIFY(Command(QStringLiteral("-activate")));
    QVERIFY2(ProgramUnderTest::ScreenBecomes(ShowsScene, 20000),
             qPrintable(evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("active"))));
    QCOMPARE(ProcessesOf(saver).size(), 1);
    // The snow moves.
    const QImage one = ProgramUnderTest::GrabScreen();
    QTest::qWait(300);
    QVERIFY(ProgramUnderTest::Differences(one, ProgramUnderTest::GrabScreen(), one.rect()) > 20);

    QVERIFY(Command(QStringLiteral("-deactivate")));
    QVERIFY2(Eventually([&] { return ProcessesOf(saver).isEmpty(); }, 5000),
             "the hack still runs after -deactivate");
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [](const QImage& screen) { return !ShowsScene(screen); }, 5000),
             qPrintable(evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("after"))));

    daemon.terminate();
    QVERIFY(daemon.waitForFinished(10000));
}

QTEST_MAIN(TstX11Xscreensaver)
#include "tst_x11_xscreensaver.moc"
