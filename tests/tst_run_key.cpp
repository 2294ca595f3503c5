// Starting the layer over the desktop at log-in, on Windows: the value in the current user's Run
// key, read back through QSettings. Turning it on and off, values that start nothing, and a
// program in a folder with spaces, whose command line is split as Windows splits it and run.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "platform/desktop/autostart.h"
#include "support/autostart_checks.h"

using namespace autostart_checks;

namespace {
const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kValueName = QStringLiteral("Driftmere");

// The Run key's value for the program, as Windows reads it at log-in; empty when there is none.
QString RunValue() {
    return QSettings(kRunKey, QSettings::NativeFormat).value(kValueName).toString();
}

bool HasRunValue() {
    return QSettings(kRunKey, QSettings::NativeFormat).contains(kValueName);
}

void SetRunValue(const QString& value) {
    QSettings run(kRunKey, QSettings::NativeFormat);
    run.setValue(kValueName, value);
    run.sync();
}

}  // namespace

class TstRunKey : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanupTestCase();
    void switching_data();
    void switching();
    void reading_data();
    void reading();
    void programPath_data();
    void programPath();
};

void TstRunKey::init() {
    QSettings(kRunKey, QSettings::NativeFormat).remove(kValueName);
    QVERIFY(!HasRunValue());
}

void TstRunKey::cleanupTestCase() {
    QSettings(kRunKey, QSettings::NativeFormat).remove(kValueName);
}

void TstRunKey::switching_data() {
    AddSwitchingRows();
}

void TstRunKey::switching() {
    QFETCH(QStringList, steps);
    QFETCH(bool, expectOn);
    if (!TakeSteps(steps)) return;
    QCOMPARE(StartsWithDesktop(), expectOn);
    QCOMPARE(HasRunValue(), expectOn);
    if (!expectOn) return;
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QCOMPARE(RunValue(), u'"' + program + QStringLiteral("\" --desktop"));
}

void TstRunKey::reading_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expectOn");
    QTest::newRow("a command") << R"("C:\Program Files\Driftmere\driftmere.exe" --desktop)" << true;
    QTest::newRow("empty") << "" << false;
}

void TstRunKey::reading() {
    QFETCH(QString, value);
    QFETCH(bool, expectOn);
    SetRunValue(value);
    QVERIFY(HasRunValue());
    QCOMPARE(StartsWithDesktop(), expectOn);
}

void TstRunKey::programPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "bin";
    QTest::newRow("spaces") << "Program  Files/snow show";
    QTest::newRow("apostrophe, percent and Chinese") << "it's 100% 雪景";
}

void TstRunKey::programPath() {
    QFETCH(QString, folder);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString program = CopyOfSelfIn(base.filePath(folder));
    QVERIFY2(!program.isEmpty(), "could not copy the test program");
    const QString reportFile = base.filePath(QStringLiteral("report.txt"));
    const Report set = RunSet(SetCommand(program, true, reportFile),
                              QProcessEnvironment::systemEnvironment(), reportFile);
    QVERIFY(set.ran);
    QVERIFY2(set.succeeded, qPrintable(set.failure));
    QVERIFY(set.starts);

    // The command, split as Windows splits a command line, names exactly that program; run, it
    // starts that copy with --desktop.
    const QString native = QDir::toNativeSeparators(program);
    QStringList command = QProcess::splitCommand(RunValue());
    QCOMPARE(command, (QStringList{native, QString::fromLatin1(kDesktopFlag)}));
    const QString started = base.filePath(QStringLiteral("started.txt"));
    QProcess run;
    run.setProcessEnvironment(StartedEnvironment(started));
    run.start(command.takeFirst(), command);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(ReadAll(started)), StartedText(program));
}

int main(int argc, char** argv) {
    if (const std::optional<int> status = RunAsCopy(argc, argv)) return *status;
    QCoreApplication app(argc, argv);
    TstRunKey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_run_key.moc"
