// Only one copy of the program runs at a time.
#include <QtTest>

#include "support/program_harness.h"

class TstSingleCopy : public QObject {
    Q_OBJECT
  private slots:
    void secondCopyEndsAtOnceWithZero();
    void staleLockDoesNotBlock();
};

namespace {
// Starts a copy that shares the first one's runtime folder.
QStringList SameRuntime(ProgramUnderTest& first) {
    for (const QString& entry : first.Process().environment()) {
        if (entry.startsWith(QStringLiteral("XDG_RUNTIME_DIR="))) {
            return {entry};
        }
    }
    return {};
}

bool RunsFor(QProcess& process, int msecs) {
    return !process.waitForFinished(msecs);
}
}  // namespace

void TstSingleCopy::secondCopyEndsAtOnceWithZero() {
    ProgramUnderTest first;
    QVERIFY(first.Start(false));
    QVERIFY(RunsFor(first.Process(), 1500));
    const QByteArray configBefore = first.ReadFile(QStringLiteral("config.ini"));

    ProgramUnderTest second;
    second.RemoveFile(QStringLiteral("config.ini"));
    QVERIFY(second.Start(false, SameRuntime(first)));
    QVERIFY(second.WaitForExit(10000));
    QCOMPARE(second.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.Process().exitCode(), 0);
    // The second copy wrote nothing, and the first runs on unchanged.
    QVERIFY(!QFile::exists(second.FilePath(QStringLiteral("config.ini"))));
    QCOMPARE(first.ReadFile(QStringLiteral("config.ini")), configBefore);
    QCOMPARE(first.Process().state(), QProcess::Running);
}

void TstSingleCopy::staleLockDoesNotBlock() {
    ProgramUnderTest crashed;
    QVERIFY(crashed.Start(false));
    QVERIFY(RunsFor(crashed.Process(), 1500));
    const QStringList runtime = SameRuntime(crashed);
    crashed.Kill();  // SIGKILL: the lock stays behind

    ProgramUnderTest next;
    QVERIFY(next.Start(false, runtime));
    QVERIFY(RunsFor(next.Process(), 3000));
}

QTEST_GUILESS_MAIN(TstSingleCopy)
#include "tst_single_copy.moc"
