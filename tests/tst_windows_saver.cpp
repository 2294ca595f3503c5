// The screensaver driftmere.scr under Wine on an X server: /s covers the screen with the scene,
// without the menu bar, and ends on a move of the mouse of more than a few pixels; /p fills a
// window of another program (tests/support/preview_host.cpp) and ends when that window is
// destroyed; /c opens the show's settings dialog, which saves as the show's does; /a ends at once;
// rubbish ends with a message and changes nothing.
// Run by tests/windows.cmake inside tests/support/with_wine.sh, with DRIFTMERE_WINDOWS_APP and
// DRIFTMERE_PREVIEW_HOST set.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kMagenta = 0xff00ffu;
const QRgb kPaleYellow = qRgb(244, 250, 188) & 0xffffffu;
const QString kDialogTitle = QStringLiteral("参数设置");
// Centres of the settings dialog's controls, relative to its client area.
const QPoint kTxtWord1(6 + 88 + 106, 9 + 15 + 9);
const QPoint kCmdOK(6 + 174 + 29, 9 + 72 + 10);
const QPoint kCmdCancel(6 + 242 + 29, 9 + 72 + 10);

// A path as the Windows program names it: Wine shows the Linux root as drive Z:.
QString WindowsPath(const QString& linuxPath) {
    QString path = QStringLiteral("Z:") + linuxPath;
    return path.replace(u'/', u'\\');
}

QString AppDataFolder() {
    return qEnvironmentVariable("DRIFTMERE_WINE_APPDATA") + QStringLiteral("/driftmere");
}

// The scene over the whole screen: the greeting in the middle, the ground picture along the
// bottom, snow, and no menu bar: the top rows hold nothing but the black sky and snow.
QString SceneProblem(const QImage& screen) {
    const QRect all = screen.rect();
    const QRect greeting = ProgramUnderTest::ColorBounds(screen, all, kGreen);
    if (ProgramUnderTest::CountColor(screen, all, kGreen) < 300 ||
        std::abs(greeting.center().x() - all.width() / 2) > 8) {
        return QStringLiteral("no greeting in the middle");
    }
    if (ProgramUnderTest::CountColor(screen, QRect(0, all.height() - 60, all.width(), 60),
                                     kPaleYellow) < 200) {
        return QStringLiteral("no ground picture");
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < all.width(); ++x) {
            const QRgb pixel = screen.pixel(x, y) & 0xffffffu;
            if (pixel != 0 && pixel != kWhite) {
                return QStringLiteral("a menu bar at the top (%1,%2)").arg(x).arg(y);
            }
        }
    }
    return {};
}

// Runs the screensaver of the program folder under Wine with these arguments.
class Saver {
  public:
    explicit Saver(const ProgramUnderTest& folder) : folder_(folder) {
        const QString scr = folder.FilePath(QStringLiteral("driftmere.scr"));
        QFile::copy(
            qEnvironmentVariable("DRIFTMERE_WINDOWS_APP") + QStringLiteral("/driftmere.scr"), scr);
        QFile::setPermissions(scr, QFile::permissions(scr) | QFile::ExeOther | QFile::ReadOther);
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    }
    ~Saver() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Start(const QStringList& args) {
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("DRIFTMERE_REPORT_MESSAGES=1");
        process_.setEnvironment(env);
        process_.start(qEnvironmentVariable("DRIFTMERE_WINE"),
                       QStringList{folder_.FilePath(QStringLiteral("driftmere.scr"))} + args);
        return process_.waitForStarted(10000);
    }
    QProcess& Process() { return process_; }
    // The texts of the message boxes it reported, their first lines.
    QStringList Messages() {
        errors_ += process_.readAllStandardError();
        QStringList messages;
        static const QRegularExpression line(QStringLiteral("^driftmere: message: ([^\r\n]*)"),
                                             QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : line.globalMatch(QString::fromUtf8(errors_))) {
            messages << match.captured(1);
        }
        return messages;
    }

  private:
    const ProgramUnderTest& folder_;
    QProcess process_;
    QByteArray errors_;
};
}  // namespace

class TstWindowsSaver : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void runCoversTheScreenAndEndsOnAMove();
    void previewFillsTheWindowAndEndsWithIt();
    void settingsDialogOpensAndSaves();
    void passwordChangeEndsAtOnce();
    void rubbishEndsWithAMessage();
};

void TstWindowsSaver::init() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    QDir(AppDataFolder()).removeRecursively();
}

void TstWindowsSaver::runCoversTheScreenAndEndsOnAMove() {
    Evidence evidence;
    ProgramUnderTest folder;
    Saver saver(folder);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("400")});
    QVERIFY(saver.Start({QStringLiteral("/s")}));
    QVERIFY(ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 20000));
    QCOMPARE(ProgramUnderTest::WindowGeometry(QStringLiteral("Snow")), QRect(0, 0, 1024, 768));
    QString problem;
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage& screen) {
                     problem = SceneProblem(screen);
                     return problem.isEmpty();
                 },
                 20000),
             qPrintable(problem + u' ' +
                        evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("run"))));
    const QImage one = ProgramUnderTest::GrabScreen();
    QTest::qWait(300);
    QVERIFY(ProgramUnderTest::Differences(one, ProgramUnderTest::GrabScreen(), one.rect()) > 20);

    // A hand resting on the mouse moves it a little: that is no reason to end.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("504"), QStringLiteral("403")});
    QTest::qWait(1500);
    QCOMPARE(saver.Process().state(), QProcess::Running);
    // A move of 80 pixels ends it.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("584"), QStringLiteral("403")});
    QVERIFY(saver.Process().waitForFinished(5000));
    QCOMPARE(saver.Process().exitCode(), 0);
    QVERIFY(ProgramUnderTest::WaitForWindowGone(QStringLiteral("Snow"), 5000));
}

void TstWindowsSaver::previewFillsTheWindowAndEndsWithIt() {
    Evidence evidence;
    ProgramUnderTest folder;
    Saver saver(folder);
    const QString home = qEnvironmentVariable("DRIFTMERE_WINE_HOME");
    const QString log = home + QStringLiteral("/preview.log");
    const QString stop = home + QStringLiteral("/preview.stop");
    QFile::remove(log);
    QFile::remove(stop);
    // The host runs from Wine's user's home, which that user can reach wherever the build lies.
    const QString host = home + QStringLiteral("/preview_host.exe");
    QFile::remove(host);
    QVERIFY(QFile::copy(qEnvironmentVariable("DRIFTMERE_PREVIEW_HOST"), host));
    QFile::setPermissions(host, QFile::permissions(host) | QFile::ExeOther | QFile::ReadOther);
    QProcess hostProcess;
    hostProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    hostProcess.start(qEnvironmentVariable("DRIFTMERE_WINE"),
                      {host, WindowsPath(folder.FilePath(QStringLiteral("driftmere.scr"))),
                       WindowsPath(log), WindowsPath(stop)});
    QVERIFY(hostProcess.waitForStarted(10000));
    const auto readLog = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QVERIFY(Eventually([&] { return readLog().contains(QStringLiteral("client")); }, 20000));
    const QStringList client =
        readLog().section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts).mid(1);
    QCOMPARE(client.size(), 4);
    const QRect area(client[0].toInt(), client[1].toInt(), client[2].toInt(), client[3].toInt());
    QCOMPARE(area.size(), QSize(320, 240));
    // Long enough for the scene to show where it can.
    const int filledWait = 8000;

    // The scene at the window's size: nothing of the host's magenta left, the ground picture along
    // the bottom, snow that moves.
    const QRect inArea(QPoint(), area.size());
    const bool filled = ProgramUnderTest::ScreenBecomes(
        [&](const QImage& screen) {
            const QImage part = screen.copy(area);
            return ProgramUnderTest::CountColor(part, inArea, kMagenta) == 0 &&
                   ProgramUnderTest::CountColor(part, inArea, kPaleYellow) > 200 &&
                   ProgramUnderTest::CountColor(part, inArea, kWhite) > 5;
        },
        filledWait);
    const QImage one = ProgramUnderTest::GrabScreen().copy(area);
    QTest::qWait(300);
    const bool moving =
        ProgramUnderTest::Differences(one, ProgramUnderTest::GrabScreen().copy(area), inArea) > 0;
    // Wine 8 shows nothing that a program draws in a child window of another program's window (the
    // host sees the child in place, below; the same drawing in a window of its own shows): a
    // release checks this on Windows.
    QEXPECT_FAIL("", "Wine does not show the drawing of a child window of another process",
                 Continue);
    QVERIFY2(filled && moving,
             qPrintable(evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("preview"))));

    // The host destroys its window, as Screen Saver Settings does, and sees the preview end.
    QFile stopFile(stop);
    QVERIFY(stopFile.open(QIODevice::WriteOnly));
    stopFile.close();
    QVERIFY(hostProcess.waitForFinished(20000));
    const QString said = readLog();
    QVERIFY2(said.contains(QStringLiteral("child 320 240")), qPrintable(said));
    const QRegularExpressionMatch ended =
        QRegularExpression(QStringLiteral("ended (\\d+)")).match(said);
    QVERIFY2(ended.hasMatch() && ended.captured(1).toInt() <= 3000, qPrintable(said));
    QCOMPARE(hostProcess.exitCode(), 0);
}

void TstWindowsSaver::settingsDialogOpensAndSaves() {
    ProgramUnderTest folder;
    folder.MakeFolderWritableForProgram();
    Saver saver(folder);
    const QByteArray shipped = folder.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(saver.Start({QStringLiteral("/c")}));
    QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 20000));
    // The dialog alone: no scene behind it.
    QVERIFY(!ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 500));
    const QRect dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
    QVERIFY(!dialog.isEmpty());

    const QString line = QStringLiteral("Snow for the saver 3");
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kTxtWord1));
    QVERIFY(ProgramUnderTest::Key(QStringLiteral("ctrl+a")));
    QVERIFY(ProgramUnderTest::Type(line));
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdOK));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    // Its standard error is read as events come.
    QTRY_COMPARE_WITH_TIMEOUT(saver.Messages(),
                              QStringList{QStringLiteral("设置成功，请重新启动本程序。")}, 5000);
    const QByteArray saved = folder.ReadFile(QStringLiteral("config.ini"));
    QVERIFY2(saved.contains("text1=" + line.toLatin1() + "\r\n"), saved.constData());
    QVERIFY(saved.endsWith(shipped.mid(shipped.indexOf("text2="))));

    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(saver.Process().waitForFinished(10000));
    QCOMPARE(saver.Process().exitCode(), 0);
}

void TstWindowsSaver::passwordChangeEndsAtOnce() {
    ProgramUnderTest folder;
    Saver saver(folder);
    QVERIFY(saver.Start({QStringLiteral("/a")}));
    QVERIFY(saver.Process().waitForFinished(10000));
    QCOMPARE(saver.Process().exitCode(), 0);
    QVERIFY(!ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 300));
    QVERIFY(!QFileInfo::exists(AppDataFolder()));
}

// Arguments it cannot follow end it with a message box that says so; it touches no file.
void TstWindowsSaver::rubbishEndsWithAMessage() {
    ProgramUnderTest folder;
    folder.MakeFolderWritableForProgram();
    Saver saver(folder);
    const QStringList before = QDir(folder.Folder()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray config = folder.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(saver.Start({QStringLiteral("/x")}));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QVERIFY(saver.Process().waitForFinished(10000));
    QCOMPARE(saver.Process().exitCode(), 2);
    QCOMPARE(saver.Messages(), QStringList{QStringLiteral("无法识别的参数：/x")});
    QCOMPARE(QDir(folder.Folder()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(folder.ReadFile(QStringLiteral("config.ini")), config);
    QVERIFY(!QFileInfo::exists(AppDataFolder()));
}

QTEST_MAIN(TstWindowsSaver)
#include "tst_windows_saver.moc"
