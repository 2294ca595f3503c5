// The screensaver driftmere.scr under Wine on an X server: /s covers the screen with the scene,
// without the menu bar, and ends on a move of the mouse of more than a few pixels, a key or a
// button; /p fills a window of another program (tests/support/preview_host.cpp) and ends when that
// window is destroyed; /c opens the show's settings dialog, which saves as the show's does, and
// /c:<hwnd> opens it owned by that window; /a ends at once; rubbish ends with a message and
// changes nothing.
// Run by tests/windows.cmake inside tests/support/with_wine.sh, with DRIFTMERE_WINDOWS_APP,
// DRIFTMERE_PREVIEW_HOST and DRIFTMERE_FOREIGN_CHILD set.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

#include "support/program_harness.h"

namespace {
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kMagenta = 0xff00ffu;
constexpr QRgb kRed = 0xff0000u;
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

// A copy of a test helper in Wine's user's home, which that user can reach wherever the build
// lies; empty when it cannot be made.
QString CopyToWineHome(const QString& program) {
    const QString copy =
        qEnvironmentVariable("DRIFTMERE_WINE_HOME") + u'/' + QFileInfo(program).fileName();
    QFile::remove(copy);
    if (!QFile::copy(program, copy)) {
        return {};
    }
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOther | QFile::ReadOther);
    return copy;
}

// tests/support/preview_host.exe in the part of Screen Saver Settings, with a program in the part
// of the screensaver: a 320x240 window that the program is started in with "/p <hwnd>", or, for
// the settings, that owns it with "/c:<hwnd>".
class Host {
  public:
    Host(const QString& saverLinuxPath, bool settings) {
        const QString home = qEnvironmentVariable("DRIFTMERE_WINE_HOME");
        log_ = home + QStringLiteral("/preview.log");
        stop_ = home + QStringLiteral("/preview.stop");
        QFile::remove(log_);
        QFile::remove(stop_);
        args_ = QStringList{WindowsPath(saverLinuxPath), WindowsPath(log_), WindowsPath(stop_)};
        if (settings) {
            args_ << QStringLiteral("settings");
        }
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~Host() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Start() {
        const QString host = CopyToWineHome(qEnvironmentVariable("DRIFTMERE_PREVIEW_HOST"));
        if (host.isEmpty()) {
            return false;
        }
        process_.start(qEnvironmentVariable("DRIFTMERE_WINE"), QStringList{host} + args_);
        return process_.waitForStarted(10000);
    }
    QString Log() const {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Whether it wrote that line.
    bool Said(const QString& line) const {
        const QStringList lines = Log().split(u'\n');
        return std::any_of(lines.begin(), lines.end(),
                           [&line](const QString& said) { return said.trimmed() == line; });
    }
    // Its client area on the screen, once it has said so; empty when it does not.
    QRect Area() const {
        if (!Eventually([this] { return Log().contains(QStringLiteral("client")); }, 20000)) {
            return {};
        }
        const QStringList client =
            Log().section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts).mid(1);
        if (client.size() != 4) {
            return {};
        }
        return QRect(client[0].toInt(), client[1].toInt(), client[2].toInt(), client[3].toInt());
    }
    // Has it destroy its window, as Screen Saver Settings does, and waits until it has seen
    // whether the program ended.
    bool Stop() {
        QFile stopFile(stop_);
        if (!stopFile.open(QIODevice::WriteOnly)) {
            return false;
        }
        stopFile.close();
        return process_.waitForFinished(20000);
    }
    QProcess& Process() { return process_; }
    // The milliseconds the program took to end after the window went; -1 when it did not.
    int EndedAfter() const {
        const QRegularExpressionMatch ended =
            QRegularExpression(QStringLiteral("ended (\\d+)")).match(Log());
        return ended.hasMatch() ? ended.captured(1).toInt() : -1;
    }

  private:
    QString log_;
    QString stop_;
    QStringList args_;
    QProcess process_;
};
}  // namespace

class TstWindowsSaver : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void runCoversTheScreenAndEndsOnInput_data();
    void runCoversTheScreenAndEndsOnInput();
    void previewFillsTheWindowAndEndsWithIt();
    void settingsDialogOpensAndSaves();
    void settingsDialogIsOwnedByTheGivenWindow();
    void passwordChangeEndsAtOnce();
    void rubbishEndsWithAMessage();
};

void TstWindowsSaver::init() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    QDir(AppDataFolder()).removeRecursively();
}

void TstWindowsSaver::runCoversTheScreenAndEndsOnInput_data() {
    QTest::addColumn<QStringList>("input");
    QTest::newRow("a move of 80 pixels")
        << QStringList{QStringLiteral("mousemove"), QStringLiteral("584"), QStringLiteral("403")};
    QTest::newRow("a key") << QStringList{QStringLiteral("key"), QStringLiteral("space")};
    QTest::newRow("a mouse button") << QStringList{QStringLiteral("click"), QStringLiteral("1")};
    // Another program's window comes up and takes over (Wine's own Notepad, say).
    QTest::newRow("another program") << QStringList{QStringLiteral("notepad")};
}

void TstWindowsSaver::runCoversTheScreenAndEndsOnInput() {
    QFETCH(QStringList, input);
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
    QProcess other;
    if (input.first() == QLatin1String("notepad")) {
        other.start(qEnvironmentVariable("DRIFTMERE_WINE"), input);
        QVERIFY(other.waitForStarted(10000));
    } else {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), input), 0);
    }
    const bool ended = saver.Process().waitForFinished(input.first() == u"notepad" ? 15000 : 5000);
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished(5000);
    }
    QVERIFY(ended);
    QCOMPARE(saver.Process().exitCode(), 0);
    QVERIFY(ProgramUnderTest::WaitForWindowGone(QStringLiteral("Snow"), 5000));
}

namespace {
// Whether the desktop shows at all what a program draws in a child of another program's window:
// the plainest such program (tests/support/foreign_child.cpp) paints its child red in the host's
// window. It must also fill the window and end with it, as the screensaver must.
void ForeignChildShows(bool* shows) {
    const QString child = CopyToWineHome(qEnvironmentVariable("DRIFTMERE_FOREIGN_CHILD"));
    QVERIFY(!child.isEmpty());
    Host host(child, false);
    QVERIFY(host.Start());
    const QRect area = host.Area();
    QCOMPARE(area.size(), QSize(320, 240));
    const QRect inArea(QPoint(), area.size());
    *shows = ProgramUnderTest::ScreenBecomes(
        [&](const QImage& screen) {
            return ProgramUnderTest::CountColor(screen.copy(area), inArea, kRed) >
                   area.width() * area.height() / 2;
        },
        5000);
    QVERIFY(host.Stop());
    QVERIFY2(host.Said(QStringLiteral("child 320 240")), qPrintable(host.Log()));
    QVERIFY2(host.EndedAfter() >= 0 && host.EndedAfter() <= 3000, qPrintable(host.Log()));
}
}  // namespace

void TstWindowsSaver::previewFillsTheWindowAndEndsWithIt() {
    bool desktopShowsForeignChildren = false;
    ForeignChildShows(&desktopShowsForeignChildren);
    if (QTest::currentTestFailed()) {
        return;
    }

    Evidence evidence;
    ProgramUnderTest folder;
    Saver saver(folder);
    Host host(folder.FilePath(QStringLiteral("driftmere.scr")), false);
    QVERIFY(host.Start());
    const QRect area = host.Area();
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
    // Wine 8 shows nothing that a program draws in a child window of another program's window.
    // There a child's drawing reaches the screen through the window surface of its top-level
    // window, which lives in the program that owns that window; a child of another program's
    // window gets no surface, and its drawing goes to X directly, which fails in the child's
    // program (WINEDEBUG=+x11drv: "SET_DRAWABLE ... drawable 0", then BadDrawable and BadGC from
    // the X server) while every GDI call reports success. Tried, and never shown: FillRect in
    // WM_PAINT; GetDC with FillRect, or with a BitBlt from a DIB section, each with and without
    // GdiFlush; the window a child from its creation or made one by SetParent, as Qt does; in a
    // host with and without a background brush, with and without WS_CLIPCHILDREN, painting in
    // WM_PAINT or not. The same drawing shows in a child of a window of the same program, and so
    // does the other program's drawing on the host's window itself. The yardstick above measures
    // this on every run: wherever the desktop shows it, the preview is checked in full; a release
    // checks it on Windows.
    if (!desktopShowsForeignChildren) {
        QEXPECT_FAIL("", "Wine shows no drawing in a child window of another program's window",
                     Continue);
    }
    QVERIFY2(filled && moving,
             qPrintable(evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("preview"))));

    // The host destroys its window, as Screen Saver Settings does, and sees the preview end.
    QVERIFY(host.Stop());
    const QString said = host.Log();
    QVERIFY2(host.Said(QStringLiteral("child 320 240")), qPrintable(said));
    QVERIFY2(host.EndedAfter() >= 0 && host.EndedAfter() <= 3000, qPrintable(said));
    QCOMPARE(host.Process().exitCode(), 0);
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

// Screen Saver Settings' Settings button: the dialog opens owned by the given window, so that it
// stays above it; it ends as the dialog is cancelled.
void TstWindowsSaver::settingsDialogIsOwnedByTheGivenWindow() {
    ProgramUnderTest folder;
    Saver saver(folder);
    Host host(folder.FilePath(QStringLiteral("driftmere.scr")), true);
    QVERIFY(host.Start());
    QVERIFY(!host.Area().isEmpty());
    QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 20000));
    QVERIFY2(Eventually(
                 [&] {
                     return host.Said(QStringLiteral("owned")) ||
                            host.Said(QStringLiteral("not owned"));
                 },
                 10000),
             qPrintable(host.Log()));
    QVERIFY2(host.Said(QStringLiteral("owned")), qPrintable(host.Log()));

    const QRect dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kDialogTitle, 10000));
    QVERIFY(host.Stop());
    // It had ended with the dialog, before the window went.
    QVERIFY2(host.EndedAfter() >= 0 && host.EndedAfter() < 100, qPrintable(host.Log()));
    QCOMPARE(host.Process().exitCode(), 0);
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
