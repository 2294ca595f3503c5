// Starting the layer over the desktop at log-in, on Linux: the XDG autostart entry under a
// temporary XDG_CONFIG_HOME. Turning it on and off, reading entries the desktop switched off, a
// program path with spaces, quotes and the characters the Exec line escapes (read back here by
// the desktop entry rules, checked by desktop-file-validate and started by GLib's launcher), and
// a folder that cannot be written (as nobody, when the tests run as root).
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
#include <memory>

#include "platform/desktop/autostart.h"
#include "support/autostart_checks.h"
#include "support/runnable_copy.h"
#include "tst_ini_files.h"

using namespace autostart_checks;

namespace {
constexpr char kNobody[] = "65534";
// The name of the menu entry of the snow over the desktop, which the autostart entry takes.
const QString kEntryName = QStringLiteral(DRIFTMERE_LAYER_ENTRY_ID ".desktop");

bool Chmod(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A string value as desktop entries escape it: \s, \n, \t, \r and \\.
QString UnescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's') {
            out += u' ';
        } else if (next == u'n') {
            out += u'\n';
        } else if (next == u't') {
            out += u'\t';
        } else if (next == u'r') {
            out += u'\r';
        } else {
            out += next;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, their values unescaped as strings.
QMap<QString, QString> EntryKeys(const QString& path) {
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(ReadAll(path)).split(u'\n')) {
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
        } else if (inGroup && line.contains(u'=')) {
            const qsizetype at = line.indexOf(u'=');
            keys.insert(line.left(at).trimmed(), UnescapeString(line.mid(at + 1).trimmed()));
        }
    }
    return keys;
}

// An Exec line split into its arguments: apart at spaces; inside double quotes a backslash
// takes the ", `, $ or \ after it as itself; %% is a single %. Empty on a malformed line.
QStringList ExecArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u' ') {
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = inArgument = true;
        } else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            current += exec[++i];
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return {};
    if (inArgument) arguments << current;
    return arguments;
}

// Has the copy at program turn the entry on or off under configHome, as nobody when asNobody,
// and reads its report (from a folder the copy can write, whoever it runs as).
Report SetInCopy(const QString& program, bool on, const QString& configHome, bool asNobody,
                 const QString& reportFolder) {
    const QString reportFile = reportFolder + QStringLiteral("/report.txt");
    QStringList command = SetCommand(program, on, reportFile);
    if (asNobody) {
        command = QStringList{QStringLiteral("setpriv"),
                              QStringLiteral("--reuid=") + QLatin1String(kNobody),
                              QStringLiteral("--regid=") + QLatin1String(kNobody),
                              QStringLiteral("--clear-groups")} +
                  command;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return RunSet(command, environment, reportFile);
}
}  // namespace

class TstAutostart : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void switching_data();
    void switching();
    void reading_data();
    void reading();
    void defaultFolder_data();
    void defaultFolder();
    void programPath_data();
    void programPath();
    void unwritable_data();
    void unwritable();

  private:
    std::unique_ptr<QTemporaryDir> home_;
    QString entry_;
};

void TstAutostart::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // A folder that does not exist yet: turning on makes it, and the autostart folder in it.
    const QString config = home_->filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    entry_ = config + QStringLiteral("/autostart/") + kEntryName;
}

void TstAutostart::switching_data() {
    AddSwitchingRows();
}

void TstAutostart::switching() {
    QFETCH(QStringList, steps);
    QFETCH(bool, expectOn);
    if (!TakeSteps(steps)) return;
    QCOMPARE(StartsWithDesktop(), expectOn);
    QCOMPARE(QFileInfo::exists(entry_), expectOn);
    if (!expectOn) return;
    // One entry, whole, and nothing else beside it.
    QCOMPARE(QDir(QFileInfo(entry_).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{kEntryName});
    const QMap<QString, QString> keys = EntryKeys(entry_);
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name[zh_CN]")), QStringLiteral("Driftmere 桌面飘雪"));
    QVERIFY(!keys.value(QStringLiteral("Name")).isEmpty());
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("example.driftmere.Driftmere"));
    const QStringList expected{QCoreApplication::applicationFilePath(),
                               QString::fromLatin1(kDesktopFlag)};
    QCOMPARE(ExecArguments(keys.value(QStringLiteral("Exec"))), expected);
}

void TstAutostart::reading_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("expectOn");
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Driftmere\nExec=driftmere\n";
    QTest::newRow("plain entry") << head << true;
    QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
    QTest::newRow("Hidden = true, spaced") << head + "Hidden = true\n" << false;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
    QTest::newRow("switched off by GNOME") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    QTest::newRow("Hidden=true in another group") << head + "[Desktop Action Other]\nHidden=true\n"
                                                  << true;
    QTest::newRow("a folder under the entry's name") << QByteArray() << false;
}

void TstAutostart::reading() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, expectOn);
    QVERIFY(QDir().mkpath(QFileInfo(entry_).path()));
    if (entry.isEmpty()) {
        QVERIFY(QDir().mkdir(entry_));
    } else {
        QVERIFY(WriteAll(entry_, entry));
    }
    QCOMPARE(StartsWithDesktop(), expectOn);
    if (entry.isEmpty()) return;
    // Turning on over an entry the desktop switched off has it start again.
    QString failure;
    QVERIFY2(SetStartWithDesktop(true, &failure), qPrintable(failure));
    QVERIFY(StartsWithDesktop());
    QVERIFY(!ReadAll(entry_).contains("Hidden=true"));
}

void TstAutostart::defaultFolder_data() {
    QTest::addColumn<QByteArray>("configHome");
    QTest::newRow("XDG_CONFIG_HOME unset") << QByteArray();
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("");
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("relative/config");
}

// Without an absolute XDG_CONFIG_HOME the entry lies in ~/.config/autostart.
void TstAutostart::defaultFolder() {
    QFETCH(QByteArray, configHome);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_->path()));
    if (configHome.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", configHome);
    }
    QString failure;
    const bool set = SetStartWithDesktop(true, &failure);
    const bool starts = StartsWithDesktop();
    qputenv("HOME", home);
    QVERIFY2(set, qPrintable(failure));
    QVERIFY(starts);
    QVERIFY(QFileInfo::exists(home_->filePath(QStringLiteral(".config/autostart/")) + kEntryName));
    QVERIFY(!QFileInfo::exists(QStringLiteral("relative")));
}

void TstAutostart::programPath_data() {
    QTest::addColumn<QString>("folder");
    // Whether GLib's launcher can start it: it looks for the program before it reads %% as %.
    QTest::addColumn<bool>("launchable");
    QTest::newRow("plain") << "bin" << true;
    QTest::newRow("spaces") << "Program  Files/snow show" << true;
    QTest::newRow("quotes and apostrophes") << R"(say "hi" it's)" << true;
    QTest::newRow("dollar, backtick and backslash") << R"($HOME `id` back\slash \\ \")" << true;
    QTest::newRow("shell's characters") << "a;b&c|d<e>f(g)h*i?j#k~l" << true;
    QTest::newRow("percent") << "100% %u %%" << false;
    QTest::newRow("Chinese") << "雪 景" << true;
    QTest::newRow("tab and line break") << "tab\there\nnext line" << true;
}

void TstAutostart::programPath() {
    QFETCH(QString, folder);
    QFETCH(bool, launchable);
    const QString program = CopyOfSelfIn(home_->filePath(folder));
    QVERIFY2(!program.isEmpty(), "could not copy the test program");
    const QString config = home_->filePath(QStringLiteral("config"));
    const Report set = SetInCopy(program, true, config, false, home_->path());
    QVERIFY(set.ran);
    QVERIFY2(set.succeeded, qPrintable(set.failure));
    QVERIFY(set.starts);

    // The Exec line read back by the rules of desktop entries names exactly that program.
    const QMap<QString, QString> keys = EntryKeys(entry_);
    QCOMPARE(ExecArguments(keys.value(QStringLiteral("Exec"))),
             (QStringList{program, QString::fromLatin1(kDesktopFlag)}));
    QCOMPARE(keys.value(QStringLiteral("TryExec")), program);

    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry_});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray said = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());

    // What a desktop does at log-in: GLib's launcher starts the entry, and the copy reports how.
    if (!launchable) return;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is missing");
    const QString started = home_->filePath(QStringLiteral("started.txt"));
    QProcess launch;
    QProcessEnvironment environment = StartedEnvironment(started);
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    launch.setProcessEnvironment(environment);
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    launch.start(gio, {QStringLiteral("launch"), entry_});
    QVERIFY(launch.waitForFinished(30000));
    QCOMPARE(launch.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadAll(started)), StartedText(program), 30000);
}

void TstAutostart::unwritable_data() {
    QTest::addColumn<bool>("turnOn");
    QTest::addColumn<bool>("entryBefore");
    // Which folder is read-only: "autostart", or "config" with no autostart folder in it yet.
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("on, autostart folder read-only")
        << true << false << "autostart" << QStringLiteral("无法写入文件");
    QTest::newRow("on over an entry, autostart folder read-only")
        << true << true << "autostart" << QStringLiteral("无法写入文件");
    QTest::newRow("on, autostart folder cannot be made")
        << true << false << "config" << QStringLiteral("无法创建文件夹");
    QTest::newRow("off, entry in a read-only folder")
        << false << true << "autostart" << QStringLiteral("无法删除文件");
}

void TstAutostart::unwritable() {
    QFETCH(bool, turnOn);
    QFETCH(bool, entryBefore);
    QFETCH(QString, readOnly);
    QFETCH(QString, expectedText);
    const bool asNobody = ::geteuid() == 0;
    const QString program =
        asNobody ? RunnableCopyOfSelf() : QCoreApplication::applicationFilePath();
    QVERIFY2(!program.isEmpty(), "no copy of the test program that nobody can run");

    const QString config = home_->filePath(QStringLiteral("config"));
    const QString autostart = QFileInfo(entry_).path();
    QVERIFY(Chmod(home_->path(), 0755));
    QVERIFY(QDir().mkpath(readOnly == QStringLiteral("config") ? config : autostart));
    const QByteArray before = "[Desktop Entry]\nType=Application\nName=Before\nExec=before\n";
    if (entryBefore) QVERIFY(WriteAll(entry_, before));
    QVERIFY(Chmod(config, 0755));
    QVERIFY(Chmod(readOnly == QStringLiteral("config") ? config : autostart, 0555));

    // The report's folder, which the copy can write whoever it runs as.
    const QString reports = home_->filePath(QStringLiteral("reports"));
    QVERIFY(QDir().mkdir(reports) && Chmod(reports, 0777));
    const Report set = SetInCopy(program, turnOn, config, asNobody, reports);
    QVERIFY2(set.ran, "the copy did not report");
    QVERIFY(!set.succeeded);
    // The reason names what could not be done, where, and the system's why after the colon.
    QVERIFY2(set.failure.startsWith(expectedText), qPrintable(set.failure));
    const QString where = readOnly == QStringLiteral("config") ? autostart : entry_;
    QVERIFY2(set.failure.contains(where), qPrintable(set.failure));
    QVERIFY2(!set.failure.section(u'：', 1).trimmed().isEmpty(), qPrintable(set.failure));
    // The entry stays as it was, or absent.
    QCOMPARE(ReadAll(entry_), entryBefore ? before : QByteArray());
    QCOMPARE(set.starts, entryBefore);
    QVERIFY(Chmod(readOnly == QStringLiteral("config") ? config : autostart, 0755));
}

int main(int argc, char** argv) {
    if (const std::optional<int> status = RunAsCopy(argc, argv)) return *status;
    QCoreApplication app(argc, argv);
    TstAutostart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autostart.moc"
