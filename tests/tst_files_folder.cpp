// Where the program keeps its own files: the program folder when it can write there, else the
// user's own folder, seeded once from the program folder; the program folder, read-only, when
// neither can be written. Each case runs the choice in a child process as an unprivileged user
// (when the tests run as root), so a read-only folder really cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "platform/desktop/app_runtime.h"
#include "support/runnable_copy.h"
#include "tst_ini_files.h"

namespace {
constexpr char kChooseFlag[] = "--choose";
constexpr char kNobody[] = "65534";
const QByteArray kShippedConfig = "[information]\r\ntext1=shipped\r\n";
const QByteArray kShippedPicture = "BM shipped picture";
const QByteArray kEditedConfig = "[information]\r\ntext1=edited by the user\r\n";

// Open to everyone: the folders a child running as another user must reach and write.
bool OpenToAll(const QString& path) {
    return ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
}

bool ReadOnlyForAll(const QString& path) {
    return ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
}

QString KindName(FilesFolderChoice::Kind kind) {
    switch (kind) {
        case FilesFolderChoice::Kind::Program:
            return QStringLiteral("program");
        case FilesFolderChoice::Kind::User:
            return QStringLiteral("user");
        case FilesFolderChoice::Kind::ProgramReadOnly:
            return QStringLiteral("program, read-only");
    }
    return {};
}
}  // namespace

class TstFilesFolder : public QObject {
    Q_OBJECT
  private slots:
    void choose_data();
    void choose();

  private:
    // Runs the choice for the two folders in a child process (as nobody when this runs as
    // root) and returns "<kind>\n<folder>", or an empty text when the child failed.
    static QString ChooseInChild(const QString& program, const QString& user);
};

void TstFilesFolder::choose_data() {
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("user");           // "none", "edited", "unmakeable"
    QTest::addColumn<QString>("shippedConfig");  // "file", "missing", "pipe"
    QTest::addColumn<QString>("expectedKind");

    QTest::newRow("writable program folder") << true << "none"
                                             << "file"
                                             << "program";
    QTest::newRow("read-only program folder, no user folder yet") << false << "none"
                                                                  << "file"
                                                                  << "user";
    QTest::newRow("read-only program folder, user folder with edited files") << false << "edited"
                                                                             << "file"
                                                                             << "user";
    QTest::newRow("user folder cannot be made") << false << "unmakeable"
                                                << "file"
                                                << "program, read-only";
    QTest::newRow("shipped config.ini missing") << false << "none"
                                                << "missing"
                                                << "user";
    QTest::newRow("shipped config.ini is a pipe") << false << "none"
                                                  << "pipe"
                                                  << "user";
}

void TstFilesFolder::choose() {
    QFETCH(bool, programWritable);
    QFETCH(QString, user);
    QFETCH(QString, shippedConfig);
    QFETCH(QString, expectedKind);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString program = base.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkdir(program));
    if (shippedConfig == QStringLiteral("file")) {
        QVERIFY(WriteAll(program + QStringLiteral("/config.ini"), kShippedConfig));
    } else if (shippedConfig == QStringLiteral("pipe")) {
        QVERIFY(::mkfifo(QFile::encodeName(program + QStringLiteral("/config.ini")).constData(),
                         0644) == 0);
    }
    QVERIFY(WriteAll(program + QStringLiteral("/snowtemp.bmp"), kShippedPicture));
    QVERIFY(programWritable ? OpenToAll(program) : ReadOnlyForAll(program));

    const QString home = base.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(home));
    QVERIFY(OpenToAll(home));
    QString userFolder = home + QStringLiteral("/.local/share/driftmere");
    if (user == QStringLiteral("edited")) {
        QVERIFY(QDir().mkpath(userFolder));
        QVERIFY(WriteAll(userFolder + QStringLiteral("/config.ini"), kEditedConfig));
        for (const QString& folder : {home + QStringLiteral("/.local"),
                                      home + QStringLiteral("/.local/share"), userFolder}) {
            QVERIFY(OpenToAll(folder));
        }
        QVERIFY(::chmod(QFile::encodeName(userFolder + QStringLiteral("/config.ini")).constData(),
                        0666) == 0);
    } else if (user == QStringLiteral("unmakeable")) {
        // Below a regular file no folder can be made, whoever asks.
        QVERIFY(WriteAll(home + QStringLiteral("/plain"), "not a folder"));
        userFolder = home + QStringLiteral("/plain/driftmere");
    }

    const QString result = ChooseInChild(program, userFolder);
    QVERIFY2(!result.isEmpty(), "the child did not report a choice");
    const QStringList lines = result.split(u'\n');
    QCOMPARE(lines.value(0), expectedKind);
    const QString expectedFolder = expectedKind == QStringLiteral("user") ? userFolder : program;
    QCOMPARE(lines.value(1), expectedFolder);

    // The program folder is only ever read.
    QCOMPARE(QDir(program).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
             shippedConfig == QStringLiteral("missing") ? 1 : 2);
    QCOMPARE(ReadAll(program + QStringLiteral("/snowtemp.bmp")), kShippedPicture);
    if (shippedConfig == QStringLiteral("file")) {
        QCOMPARE(ReadAll(program + QStringLiteral("/config.ini")), kShippedConfig);
    }

    if (expectedKind == QStringLiteral("user")) {
        // The user folder holds the user's own files, or copies of the shipped ones, byte for
        // byte; a shipped file that is not a regular file is not copied.
        const QString config = userFolder + QStringLiteral("/config.ini");
        if (user == QStringLiteral("edited")) {
            QCOMPARE(ReadAll(config), kEditedConfig);
        } else if (shippedConfig == QStringLiteral("file")) {
            QCOMPARE(ReadAll(config), kShippedConfig);
        } else {
            QVERIFY(!QFileInfo::exists(config));
        }
        QCOMPARE(ReadAll(userFolder + QStringLiteral("/snowtemp.bmp")), kShippedPicture);
        // Nothing else: no probe file is left behind.
        const QStringList left =
            QDir(userFolder).entryList(QDir::Files | QDir::System | QDir::Hidden);
        QCOMPARE(left.size(), QFileInfo::exists(config) ? 2 : 1);
    } else {
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local/share/driftmere")));
    }
    if (programWritable) {
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local")));
    }
}

QString TstFilesFolder::ChooseInChild(const QString& program, const QString& user) {
    QStringList args{QCoreApplication::applicationFilePath(), QString::fromLatin1(kChooseFlag),
                     program, user};
    QString command = args.takeFirst();
    if (::geteuid() == 0) {
        // nobody runs a copy of this program, which it can reach wherever the build folder lies.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const QString self = RunnableCopyOfSelf();
        if (setpriv.isEmpty() || self.isEmpty()) {
            return {};
        }
        args = QStringList{QStringLiteral("--reuid=") + QLatin1String(kNobody),
                           QStringLiteral("--regid=") + QLatin1String(kNobody),
                           QStringLiteral("--clear-groups"), self} +
               args;
        command = setpriv;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(command, args);
    // A pipe in the program folder must not hold the choice up.
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChooseFlag) == 0) {
        QCoreApplication app(argc, argv);
        if (::geteuid() == 0) {
            return 3;  // the choice is only meaningful for a user whom mode bits hold back
        }
        const FilesFolderChoice choice =
            ChooseFilesFolder(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        std::printf("%s\n%s\n", KindName(choice.kind).toUtf8().constData(),
                    QFile::encodeName(choice.folder).constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstFilesFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_files_folder.moc"
