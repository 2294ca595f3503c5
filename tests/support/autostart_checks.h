#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>
#include <cstring>
#include <optional>

#include "platform/desktop/autostart.h"
#include "tst_ini_files.h"

// What the tests of starting at log-in share, on both systems: the turns on and off, and the
// copies of themselves that they run: one that turns starting at log-in on or
// off and reports how it went ("--set on|off REPORT_FILE"), as the program does from wherever
// it lies, and one that the desktop starts from the entry ("--desktop", and what follows), which
// writes its own path and arguments, a line each, into the file $DRIFTMERE_TEST_STARTED_FILE.
namespace autostart_checks {
constexpr char kSetFlag[] = "--set";
constexpr char kDesktopFlag[] = "--desktop";
constexpr char kStartedFileVariable[] = "DRIFTMERE_TEST_STARTED_FILE";

struct Report {
    bool ran = false;  // the copy ran and wrote its report
    bool succeeded = false;
    QString failure;
    bool starts = false;  // StartsWithDesktop() afterwards
};

// The rows of turning on and off in turn: the steps, and whether it starts after them.
inline void AddSwitchingRows() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("expectOn");
    QTest::newRow("on") << QStringList{"on"} << true;
    QTest::newRow("on, then off") << QStringList{"on", "off"} << false;
    QTest::newRow("on twice") << QStringList{"on", "on"} << true;
    QTest::newRow("off when absent") << QStringList{"off"} << false;
    QTest::newRow("off twice after on") << QStringList{"on", "off", "off"} << false;
    QTest::newRow("on again after off") << QStringList{"on", "off", "on"} << true;
}

// Takes the steps, each of which must succeed and say nothing; false, with the test failed,
// at the first that does not.
inline bool TakeSteps(const QStringList& steps) {
    for (const QString& step : steps) {
        QString failure = QStringLiteral("untouched");
        if (!SetStartWithDesktop(step == QStringLiteral("on"), &failure) || !failure.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("turning %1 failed: %2").arg(step, failure)),
                         __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

// The arguments that have a copy at program turn it on or off, reporting into reportFile.
inline QStringList SetCommand(const QString& program, bool on, const QString& reportFile) {
    return {program, QString::fromLatin1(kSetFlag),
            on ? QStringLiteral("on") : QStringLiteral("off"), reportFile};
}

// Runs the command (from SetCommand, or that behind another program such as setpriv) in the
// environment given and reads the copy's report.
inline Report RunSet(QStringList command, const QProcessEnvironment& environment,
                     const QString& reportFile) {
    QFile::remove(reportFile);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(command.takeFirst(), command);
    Report report;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return report;
    }
    const QStringList lines = QString::fromUtf8(ReadAll(reportFile)).split(u'\n');
    report.ran = lines.size() == 3;
    report.succeeded = lines.value(0) == QStringLiteral("ok");
    report.failure = lines.value(1);
    report.starts = lines.value(2) == QStringLiteral("starts");
    return report;
}

// Copies the running test program into folder (made as needed), under its own name; empty when
// it cannot.
inline QString CopyOfSelfIn(const QString& folder) {
    const QString self = QCoreApplication::applicationFilePath();
    const QString copy = folder + u'/' + QFileInfo(self).fileName();
    if (!QDir().mkpath(folder) || !QFile::copy(self, copy) ||
        !QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner)) {
        return {};
    }
    return copy;
}

// What a copy at program started with --desktop writes into the started file.
inline QString StartedText(const QString& program) {
    return program + u'\n' + QLatin1String(kDesktopFlag);
}

// The environment that has a copy started from the entry write into startedFile.
inline QProcessEnvironment StartedEnvironment(const QString& startedFile) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kStartedFileVariable), startedFile);
    return environment;
}

// In a copy: does what its arguments ask and gives the exit status; nothing when they ask for
// neither, so the tests run.
inline std::optional<int> RunAsCopy(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kSetFlag) == 0) {
        QCoreApplication app(argc, argv);
        QString failure;
        const bool ok = SetStartWithDesktop(std::strcmp(argv[2], "on") == 0, &failure);
        const QString report =
            QStringList{ok ? QStringLiteral("ok") : QStringLiteral("failed"), failure,
                        StartsWithDesktop() ? QStringLiteral("starts") : QStringLiteral("no")}
                .join(u'\n');
        return WriteAll(QCoreApplication::arguments().at(3), report.toUtf8()) ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], kDesktopFlag) == 0) {
        QCoreApplication app(argc, argv);
        QStringList lines{QCoreApplication::applicationFilePath()};
        lines += QCoreApplication::arguments().mid(1);
        return WriteAll(qEnvironmentVariable(kStartedFileVariable), lines.join(u'\n').toUtf8()) ? 0
                                                                                                : 1;
    }
    return std::nullopt;
}
}  // namespace autostart_checks
