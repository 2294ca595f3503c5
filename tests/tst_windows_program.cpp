// The Windows program under Wine on an X server, driven the way the X11 tests drive the Linux
// one: the greeting of a GBK config.ini, the ground picture, the snowfall and a stroke, the
// picture switch and the snapshot next to the program, the settings dialog's save, the user's
// own folder when the program folder is read-only, and the single copy.
// Run by tests/windows.cmake inside tests/support/with_wine.sh, with DRIFTMERE_WINDOWS_APP set.
#include <unistd.h>

#include <QDir>
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kRed = 0xff0000u;
const QRgb kPaleYellow = qRgb(244, 250, 188) & 0xffffffu;
const QString kMessageTitle = QStringLiteral("提示");
const QString kDialogTitle = QStringLiteral("参数设置");
const QPoint kSwitch(135 + 33, 6 + 9);
const QPoint kSave = QRect(218, 6, 67, 19).center();
const QPoint kSetLabel(299 + 33, 6 + 9);
// Centres of the settings dialog's controls, relative to its client area.
const QPoint kTxtWord1(6 + 88 + 106, 9 + 15 + 9);
const QPoint kCmdOK(6 + 174 + 29, 9 + 72 + 10);
const QPoint kCmdCancel(6 + 242 + 29, 9 + 72 + 10);
// Everything below the menu bar and above the ground picture.
const QRect kSky(0, 30, 1024, 500);

QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// A path as the Windows program names it: Wine shows the Linux root as drive Z:.
QString WindowsPath(const QString& linuxPath) {
    QString path = QStringLiteral("Z:") + linuxPath;
    return path.replace(u'/', u'\\');
}

QString AppDataFolder() {
    return qEnvironmentVariable("DRIFTMERE_WINE_APPDATA") + QStringLiteral("/driftmere");
}
}  // namespace

class TstWindowsProgram : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void sceneSnowAndStroke();
    void switchWritesNextToTheProgram();
    void snapshotOfTheScreenNextToTheProgram();
    void settingsDialogSaves();
    void readOnlyFolderUsesAppData();
    void secondCopyEndsAtOnce();
};

void TstWindowsProgram::init() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("DRIFTMERE_WINE"), "run inside with_wine.sh");
    // Each test starts without the user's own folder.
    QDir(AppDataFolder()).removeRecursively();
}

void TstWindowsProgram::sceneSnowAndStroke() {
    Evidence evidence;
    ProgramUnderTest program;
    program.WriteFile(QStringLiteral("config.ini"),
                      "[information]\r\ntext1=" + Gbk(QStringLiteral("圣诞快乐")) +
                          "\r\ntext2=" + Gbk(QStringLiteral("新年快乐")) + "\r\npicdefault=0\r\n");
    QVERIFY(program.Start());
    QTest::qWait(1500);
    const QImage screen = ProgramUnderTest::GrabScreen();
    evidence.Keep(screen, QStringLiteral("start"));
    QCOMPARE(screen.size(), QSize(1024, 768));

    // The greeting: green, centred across the screen, in its middle band.
    const QRect greeting = ProgramUnderTest::ColorBounds(screen, kSky, kGreen);
    QVERIFY2(ProgramUnderTest::CountColor(screen, kSky, kGreen) > 1500,
             qPrintable(evidence.Keep(screen, QStringLiteral("greeting"))));
    QVERIFY2(std::abs(greeting.center().x() - 512) <= 8 && greeting.top() > 250 &&
                 greeting.bottom() < 560,
             qPrintable(QStringLiteral("greeting at %1,%2 %3x%4")
                            .arg(greeting.x())
                            .arg(greeting.y())
                            .arg(greeting.width())
                            .arg(greeting.height())));
    // The menu bar's red "退出" and the template picture's pale yellow text along the bottom.
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(9, 6, 53, 19), kRed) > 20);
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(0, 565, 1024, 203), kPaleYellow) > 500);

    // Snow falls: the sky holds flakes, and they move.
    const QImage sky1 = screen.copy(kSky);
    QTest::qWait(700);
    const QImage sky2 = ProgramUnderTest::GrabScreen().copy(kSky);
    evidence.Keep(sky2, QStringLiteral("sky"));
    QVERIFY(ProgramUnderTest::CountColor(sky2, sky2.rect(), kWhite) > 100);
    QVERIFY(ProgramUnderTest::Differences(sky1, sky2, sky1.rect()) > 100);

    // A green stroke above the greeting gets snow on top of it.
    QString failure;
    QVERIFY2(ProgramUnderTest::StrokeGathersSnow(&failure), qPrintable(failure));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstWindowsProgram::switchWritesNextToTheProgram() {
    ProgramUnderTest program;
    program.MakeFolderWritableForProgram();
    QVERIFY(program.Start());
    QTest::qWait(1000);
    QVERIFY(ProgramUnderTest::Click(kSwitch));
    QTRY_VERIFY_WITH_TIMEOUT(
        program.ReadFile(QStringLiteral("config.ini")).contains("picdefault=1"), 5000);
    // Next to the program: no user folder was made.
    QVERIFY(!QFileInfo::exists(AppDataFolder()));
}

void TstWindowsProgram::snapshotOfTheScreenNextToTheProgram() {
    ProgramUnderTest program;
    program.MakeFolderWritableForProgram();
    program.CaptureMessages();
    QVERIFY(program.Start());
    QTest::qWait(1000);
    QVERIFY(ProgramUnderTest::Click(kSave));
    QVERIFY(ProgramUnderTest::WaitForWindow(kMessageTitle, 10000));

    const QStringList files = program.Snapshots();
    QCOMPARE(files.size(), 1);
    QImage saved;
    QVERIFY(saved.loadFromData(program.ReadFile(files[0]), "BMP"));
    QCOMPARE(saved.size(), QSize(1024, 768));
    QVERIFY(ProgramUnderTest::CountColor(saved.convertToFormat(QImage::Format_RGB32),
                                         QRect(9, 6, 53, 19), kRed) >= 20);
    // The confirmation names the file with the system's own path.
    QTRY_COMPARE_WITH_TIMEOUT(program.Messages(),
                              QStringList{QStringLiteral("保存当前画面成功!保存地址为：") +
                                          WindowsPath(program.FilePath(files[0]))},
                              5000);
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstWindowsProgram::settingsDialogSaves() {
    ProgramUnderTest program;
    program.MakeFolderWritableForProgram();
    const QByteArray shipped = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(program.Start());
    QTest::qWait(1000);
    QVERIFY(ProgramUnderTest::Click(kSetLabel));
    QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000));
    const QRect dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
    QVERIFY(!dialog.isEmpty());

    const QString line = QStringLiteral("Snow on the hills 2");
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kTxtWord1));
    QVERIFY(ProgramUnderTest::Key(QStringLiteral("ctrl+a")));
    QVERIFY(ProgramUnderTest::Type(line));
    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdOK));
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    const QByteArray saved = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY2(saved.contains("text1=" + line.toLatin1() + "\r\n"), saved.constData());
    QVERIFY(saved.endsWith(shipped.mid(shipped.indexOf("text2="))));

    QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdCancel));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kDialogTitle, 10000));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstWindowsProgram::readOnlyFolderUsesAppData() {
    if (qEnvironmentVariable("DRIFTMERE_WINE_UID") == QString::number(getuid())) {
        QSKIP("Wine runs as the owner of the program folder here, who may always write it");
    }
    ProgramUnderTest program;
    program.MakeFolderReadOnlyForProgram();
    const QByteArray shipped = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(program.Start());
    QTest::qWait(1000);
    // %APPDATA%\driftmere, made at the start with byte copies of the program's files.
    QCOMPARE(QFileInfo(AppDataFolder()).isDir(), true);
    const auto userConfig = [] {
        QFile file(AppDataFolder() + QStringLiteral("/config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(userConfig(), shipped);
    QVERIFY(QFileInfo::exists(AppDataFolder() + QStringLiteral("/snowtemp.bmp")));
    // The switch writes there, not next to the program.
    QVERIFY(ProgramUnderTest::Click(kSwitch));
    QTRY_VERIFY_WITH_TIMEOUT(userConfig().contains("picdefault=1"), 5000);
    QCOMPARE(program.ReadFile(QStringLiteral("config.ini")), shipped);
}

void TstWindowsProgram::secondCopyEndsAtOnce() {
    ProgramUnderTest first;
    QVERIFY(first.Start());
    ProgramUnderTest second;
    second.MakeFolderWritableForProgram();
    second.RemoveFile(QStringLiteral("config.ini"));
    QVERIFY(second.Start(false));
    QVERIFY(second.WaitForExit(15000));
    QCOMPARE(second.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.Process().exitCode(), 0);
    // It wrote nothing, and the first one runs on.
    QVERIFY(!QFile::exists(second.FilePath(QStringLiteral("config.ini"))));
    QCOMPARE(first.Process().state(), QProcess::Running);
}

QTEST_MAIN(TstWindowsProgram)
#include "tst_windows_program.moc"
