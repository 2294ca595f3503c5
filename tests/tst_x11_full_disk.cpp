// The real program on a disk that fills up (a small tmpfs of the test's own, see
// support/with_tmpfs.sh): every command that writes says that it could not, leaves the old file
// byte for byte and no temporary file behind, and the show runs on; once there is room again the
// same command writes, and the greeting lines are still there. A first start whose user folder is
// on a full disk copies nothing, says so, and copies at the next start.
#include <QDir>
#include <QtTest>

#include "support/program_harness.h"
#include "support/small_disk.h"

namespace {
const QPoint kChange = QRect(135, 6, 67, 19).center();
const QPoint kSave = QRect(218, 6, 67, 19).center();
const QPoint kSet(299 + 33, 6 + 9);
// Centres of the settings dialog's controls, relative to its client area.
const QPoint kTxtWord1(6 + 88 + 106, 9 + 15 + 9);
const QPoint kCmdOK(6 + 174 + 29, 9 + 72 + 10);
const QString kDialogTitle = QStringLiteral("参数设置");
const QString kDiskFull = QStringLiteral("：写入出错，磁盘可能已满");

enum class Command { Switch, Settings, Snapshot };

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Why a file could not be written, and the report of it as the message box shows it.
QString WriteFailure(const QString& path) {
    return QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(path) + kDiskFull;
}
QString WriteReport(const QString& path) {
    return QStringLiteral("错误：") + WriteFailure(path);
}

// The shipped file with one key line replaced.
QByteArray WithLine(QByteArray file, const QByteArray& key, const QByteArray& line) {
    const qsizetype start = file.indexOf("\r\n" + key + '=') + 2;
    const qsizetype end = file.indexOf("\r\n", start);
    return file.replace(start, end - start, line);
}

// Waits for the next message that the program reports after the first `seen` ones.
QString NextMessage(ProgramUnderTest& program, qsizetype seen) {
    Eventually([&] { return program.Messages().size() > seen; }, 10000);
    const QStringList messages = program.Messages();
    return messages.size() > seen ? messages[seen] : QString();
}
}  // namespace

Q_DECLARE_METATYPE(Command)

class TstX11FullDisk : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void commandOnFullDiskKeepsTheFile_data();
    void commandOnFullDiskKeepsTheFile();
    void firstStartOnFullDiskCopiesNothing();

  private:
    QString disk_;
};

void TstX11FullDisk::init() {
    disk_ = SmallDiskFolder();
    if (disk_.isEmpty()) {
        QSKIP("needs the small disk of tests/support/with_tmpfs.sh (run through CTest as root)");
    }
}

void TstX11FullDisk::commandOnFullDiskKeepsTheFile_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("切换画面") << Command::Switch;
    QTest::newRow("设置") << Command::Settings;
    QTest::newRow("保存画面") << Command::Snapshot;
}

void TstX11FullDisk::commandOnFullDiskKeepsTheFile() {
    QFETCH(Command, command);
    ProgramUnderTest program(true, disk_);
    program.CaptureMessages();
    const QString config = program.FilePath(QStringLiteral("config.ini"));
    const QByteArray shipped = program.ReadFile(QStringLiteral("config.ini"));
    QVERIFY(shipped.contains("\r\ntext2=") && shipped.contains("\r\npicdefault=0\r\n"));
    const QStringList before = Entries(program.Folder());
    QVERIFY(program.Start());

    QRect dialog;
    if (command == Command::Settings) {
        QVERIFY(ProgramUnderTest::Click(kSet));
        QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000));
        dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
        QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kTxtWord1));
        QVERIFY(ProgramUnderTest::Key(QStringLiteral("ctrl+a")));
        QVERIFY(ProgramUnderTest::Type(QStringLiteral("written once there is room")));
    }
    const auto give = [&] {
        switch (command) {
            case Command::Switch:
                return ProgramUnderTest::Click(kChange);
            case Command::Settings:
                return ProgramUnderTest::Click(dialog.topLeft() + kCmdOK);
            case Command::Snapshot:
                return ProgramUnderTest::Click(kSave);
        }
        return false;
    };

    DiskFiller filler(disk_);
    QVERIFY2(filler.FillLeaving(0), qPrintable(QString::number(filler.Free())));
    QVERIFY(give());
    const QString report = NextMessage(program, 0);
    if (command == Command::Snapshot) {
        const QString snapshot = QDir::toNativeSeparators(program.FilePath(QStringLiteral("Snow")));
        QVERIFY2(report.startsWith(QStringLiteral("错误：无法写入文件 ") + snapshot) &&
                     report.endsWith(QStringLiteral(".bmp") + kDiskFull),
                 qPrintable(report));
    } else {
        QCOMPARE(report, WriteReport(config));
    }
    QVERIFY(ProgramUnderTest::CloseMessageBox());
    QCOMPARE(program.ReadFile(QStringLiteral("config.ini")), shipped);
    QCOMPARE(Entries(program.Folder()), before);
    QCOMPARE(program.Process().state(), QProcess::Running);

    // Room again: the same command writes, and the greeting lines are there.
    filler.Release();
    QVERIFY(give());
    switch (command) {
        case Command::Switch:
            // The failed switch took effect on the screen, so this is the second one: 0 -> 2.
            QVERIFY(Eventually(
                [&] {
                    return program.ReadFile(QStringLiteral("config.ini")) ==
                           WithLine(shipped, "picdefault", "picdefault=2");
                },
                10000));
            break;
        case Command::Settings:
            QCOMPARE(NextMessage(program, 1), QStringLiteral("设置成功，请重新启动本程序。"));
            QVERIFY(ProgramUnderTest::CloseMessageBox());
            QCOMPARE(program.ReadFile(QStringLiteral("config.ini")),
                     WithLine(shipped, "text1", "text1=written once there is room"));
            break;
        case Command::Snapshot:
            QVERIFY2(NextMessage(program, 1).startsWith(QStringLiteral("保存当前画面成功")),
                     qPrintable(program.Messages().join(u'\n')));
            QVERIFY(ProgramUnderTest::CloseMessageBox());
            QCOMPARE(program.Snapshots().size(), 1);
            QCOMPARE(program.ReadFile(QStringLiteral("config.ini")), shipped);
            break;
    }
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11FullDisk::firstStartOnFullDiskCopiesNothing() {
    // The program folder cannot be written by the program (it runs as nobody), so its files go to
    // the user's folder, on the full disk.
    ProgramUnderTest program(true, disk_);
    program.MakeFolderReadOnlyForProgram();
    program.SetRunAsNobody(true);
    program.CaptureMessages();
    // The disk's root is open to everyone, as /tmp is: the program makes its folders itself.
    const QString data = QDir(disk_).filePath(QStringLiteral("data"));
    const QString user = QDir(data).filePath(QStringLiteral("driftmere"));
    const QStringList environment{QStringLiteral("XDG_DATA_HOME=") + data};

    DiskFiller filler(disk_);
    QVERIFY2(filler.FillLeaving(0), qPrintable(QString::number(filler.Free())));
    QVERIFY(program.Start(false, environment));
    // One report for both copies, a line each.
    const QString report = WriteReport(QDir(user).filePath(QStringLiteral("config.ini")));
    QCOMPARE(NextMessage(program, 0), report);
    QVERIFY2(
        program.Errors().contains(
            report + u'\n' + WriteFailure(QDir(user).filePath(QStringLiteral("snowtemp.bmp")))),
        qPrintable(program.Errors()));
    // That report, and the one of the ground picture that is not there, are closed by the user;
    // then the show starts.
    for (int box = 0; box < 3 && !ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 3000);
         ++box) {
        QVERIFY(ProgramUnderTest::CloseMessageBox());
    }
    QVERIFY(ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 10000));
    QCOMPARE(Entries(user), QStringList());
    QCOMPARE(program.Process().state(), QProcess::Running);
    program.Kill();

    // With room, the next start copies both files.
    filler.Release();
    const qsizetype seen = program.Messages().size();
    QVERIFY(program.Start(true, environment));
    QCOMPARE(Entries(user),
             QStringList({QStringLiteral("config.ini"), QStringLiteral("snowtemp.bmp")}));
    const QString config = QDir(user).filePath(QStringLiteral("config.ini"));
    QFile copied(config);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), program.ReadFile(QStringLiteral("config.ini")));
    QFile picture(QDir(user).filePath(QStringLiteral("snowtemp.bmp")));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), program.ReadFile(QStringLiteral("snowtemp.bmp")));
    QTest::qWait(500);
    QCOMPARE(program.Messages().size(), seen);
}

QTEST_MAIN(TstX11FullDisk)
#include "tst_x11_full_disk.moc"
