// The file writer on a real small disk (a tmpfs that tests/support/with_tmpfs.sh mounts): a write
// that finds the disk full before its first byte, part way or at its last byte fails, says so,
// leaves the old file byte for byte and nothing else in the folder; once there is room again the
// same write goes through. Folders that cannot be written are really unwritable: a read-only
// mount. Input/output errors, an exhausted quota and short writes come from a file system that
// makes them (support/faulty_fs.py, on FUSE).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "platform/files/file_write.h"
#include "support/small_disk.h"
#include "tst_ini_files.h"

namespace {
const QByteArray kOld = "[information]\r\ntext1=old line\r\ntext2=kept\r\n";
const QString kWriteFailed = QStringLiteral("写入出错，磁盘可能已满");

// Contents of the given size that differ from byte to byte, so a cut or a shift would show.
QByteArray Contents(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = char('a' + i % 23);
    }
    return bytes;
}

// Writes the contents whole, or in pieces of the given size as an encoder does. A negative size
// writes pieces of its magnitude without looking at what each write returned, as an encoder
// that only watches for -1 does.
QString Write(const QString& path, const QByteArray& bytes, qint64 piece,
              WriteFailureKind* kind = nullptr) {
    if (piece == 0) {
        return WriteWholeFile(path, bytes, kind);
    }
    const bool careless = piece < 0;
    piece = std::abs(piece);
    return WriteWholeFile(
        path,
        [&](QIODevice& out) {
            for (qint64 at = 0; at < bytes.size(); at += piece) {
                const qint64 n = std::min(piece, bytes.size() - at);
                if (out.write(bytes.constData() + at, n) != n && !careless) {
                    return false;
                }
            }
            return true;
        },
        kind);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

class TstFileWrite : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void unwritablePlaceKeepsTheOldFile_data();
    void unwritablePlaceKeepsTheOldFile();
    void failingProducerKeepsTheOldFile();
    void faultyDiskKeepsTheOldFile_data();
    void faultyDiskKeepsTheOldFile();

  private:
    QString disk_;
    QString folder_;
};

void TstFileWrite::init() {
    disk_ = SmallDiskFolder();
    if (disk_.isEmpty()) {
        QSKIP("needs the small disk of tests/support/with_tmpfs.sh (run through CTest as root)");
    }
    folder_ = QDir(disk_).filePath(QStringLiteral("files"));
    QDir(folder_).removeRecursively();
    QVERIFY(QDir().mkpath(folder_));
}

void TstFileWrite::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<qint64>("freeBlocks");
    QTest::addColumn<qint64>("fullBlocks");  // the new contents: whole blocks...
    QTest::addColumn<qint64>("extraBytes");  // ...and bytes beyond them
    QTest::addColumn<qint64>("piece");       // 0: one write of everything; see Write
    QTest::addColumn<bool>("fits");
    QTest::newRow("room for every byte") << 3LL << 3LL << 0LL << 0LL << true;
    QTest::newRow("room for every byte, in pieces") << 3LL << 3LL << 0LL << 1000LL << true;
    QTest::newRow("full before the first byte") << 0LL << 0LL << 10LL << 0LL << false;
    QTest::newRow("full part way") << 2LL << 5LL << 0LL << 0LL << false;
    QTest::newRow("full part way, in pieces") << 2LL << 5LL << 0LL << 1000LL << false;
    QTest::newRow("full at the last byte") << 3LL << 3LL << 1LL << 0LL << false;
    QTest::newRow("full at the last byte, in pieces") << 3LL << 3LL << 1LL << 1000LL << false;
    QTest::newRow("full at the last byte, results not looked at")
        << 3LL << 3LL << 1LL << -1000LL << false;
}

void TstFileWrite::fullDiskKeepsTheOldFile() {
    QFETCH(qint64, freeBlocks);
    QFETCH(qint64, fullBlocks);
    QFETCH(qint64, extraBytes);
    QFETCH(qint64, piece);
    QFETCH(bool, fits);
    const QString path = QDir(folder_).filePath(QStringLiteral("config.ini"));
    QVERIFY(WriteAll(path, kOld));
    const qint64 block = DiskFiller::BlockSize(disk_);
    const QByteArray fresh = Contents(fullBlocks * block + extraBytes);

    DiskFiller filler(disk_);
    QVERIFY2(filler.FillLeaving(freeBlocks * block), qPrintable(QString::number(filler.Free())));
    WriteFailureKind kind = WriteFailureKind::Unwritable;
    const QString failure = Write(path, fresh, piece, &kind);
    if (fits) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(ReadAll(path), fresh);
        QCOMPARE(Entries(folder_), QStringList{QStringLiteral("config.ini")});
        return;
    }
    QCOMPARE(failure, WriteFailureText(path, kWriteFailed));
    QCOMPARE(kind, WriteFailureKind::Incomplete);
    QCOMPARE(ReadAll(path), kOld);
    QCOMPARE(Entries(folder_), QStringList{QStringLiteral("config.ini")});
    // What the failed write took is free again.
    QCOMPARE(filler.Free(), freeBlocks * block);

    // With room again the same write goes through.
    filler.Release();
    const QString again = Write(path, fresh, piece);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    QCOMPARE(ReadAll(path), fresh);
    QCOMPARE(Entries(folder_), QStringList{QStringLiteral("config.ini")});
}

void TstFileWrite::unwritablePlaceKeepsTheOldFile_data() {
    QTest::addColumn<QString>("name");  // relative to the folder
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing")
        << QStringLiteral("none/config.ini") << false << QStringLiteral("文件夹不存在");
    QTest::newRow("new file, read-only folder")
        << QStringLiteral("new.ini") << true << QStringLiteral("文件夹只读或没有写入权限");
    QTest::newRow("old file, read-only folder")
        << QStringLiteral("config.ini") << true << QStringLiteral("文件只读");
    QTest::newRow("a folder under the name")
        << QStringLiteral("folder") << false << QStringLiteral("不是普通文件");
}

void TstFileWrite::unwritablePlaceKeepsTheOldFile() {
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const QString folder = folder_;
    QVERIFY(WriteAll(QDir(folder).filePath(QStringLiteral("config.ini")), kOld));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
    if (readOnly) {
        // A read-only mount: even root cannot write there.
        QVERIFY(Run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder}));
        QVERIFY(Run(QStringLiteral("mount"),
                    {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}));
    }
    const QStringList before = Entries(folder);
    const QString path = QDir(folder).filePath(name);
    WriteFailureKind kind = WriteFailureKind::Incomplete;
    const QString failure = WriteWholeFile(path, QByteArray("[information]\r\n"), &kind);
    const QStringList after = Entries(folder);
    const QByteArray old = ReadAll(QDir(folder).filePath(QStringLiteral("config.ini")));
    if (readOnly) {
        QVERIFY(Run(QStringLiteral("umount"), {folder}));
    }
    QCOMPARE(failure, WriteFailureText(path, reason));
    QCOMPARE(kind, WriteFailureKind::Unwritable);
    QCOMPARE(after, before);
    QCOMPARE(old, kOld);
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("folder"))).isDir());
}

void TstFileWrite::failingProducerKeepsTheOldFile() {
    // An encoder that gives up part way, with room on the disk: nothing of its output stays.
    const QString path = QDir(folder_).filePath(QStringLiteral("picture.bmp"));
    QVERIFY(WriteAll(path, kOld));
    const QString failure = WriteWholeFile(path, [](QIODevice& out) {
        out.write(Contents(5000));
        return false;
    });
    QCOMPARE(failure, WriteFailureText(path, kWriteFailed));
    QCOMPARE(ReadAll(path), kOld);
    QCOMPARE(Entries(folder_), QStringList{QStringLiteral("picture.bmp")});
}

void TstFileWrite::faultyDiskKeepsTheOldFile_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // A write that takes only part of its bytes is followed by one of the rest.
    QTest::newRow("short writes") << QStringLiteral("short-writes") << QString();
    QTest::newRow("input/output error on writing") << QStringLiteral("write-eio") << kWriteFailed;
    QTest::newRow("input/output error after the first bytes")
        << QStringLiteral("short-write-eio") << kWriteFailed;
    QTest::newRow("disk quota exceeded") << QStringLiteral("write-edquot") << kWriteFailed;
    QTest::newRow("input/output error on syncing") << QStringLiteral("fsync-eio") << kWriteFailed;
    QTest::newRow("input/output error on renaming")
        << QStringLiteral("rename-eio") << QStringLiteral("无法用新文件替换原文件");
}

void TstFileWrite::faultyDiskKeepsTheOldFile() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
        QSKIP("no /dev/fuse here: the faulty file system cannot be mounted");
    }
    const QString backing = folder_;
    const QString mounted = QDir(disk_).filePath(QStringLiteral("faulty"));
    QVERIFY(QDir().mkpath(mounted));
    QVERIFY(WriteAll(QDir(backing).filePath(QStringLiteral("config.ini")), kOld));

    QProcess fs;
    fs.setProcessChannelMode(QProcess::ForwardedChannels);
    fs.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(DRIFTMERE_FAULTY_FS), backing, mounted, fault});
    const auto isMounted = [&] {
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        return mounts.open(QIODevice::ReadOnly) &&
               mounts.readAll().contains(' ' + QFile::encodeName(mounted) + ' ');
    };
    QElapsedTimer waited;
    waited.start();
    while (!isMounted() && fs.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
        QTest::qWait(50);
    }
    QVERIFY2(isMounted(), "the faulty file system did not mount");

    const QString path = QDir(mounted).filePath(QStringLiteral("config.ini"));
    QCOMPARE(ReadAll(path), kOld);
    WriteFailureKind kind = WriteFailureKind::Unwritable;
    const QString failure = WriteWholeFile(path, Contents(10000), &kind);
    QVERIFY(Run(QStringLiteral("umount"), {mounted}));
    QVERIFY(fs.waitForFinished(10000));

    if (reason.isEmpty()) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(ReadAll(QDir(backing).filePath(QStringLiteral("config.ini"))), Contents(10000));
        QCOMPARE(Entries(backing), QStringList{QStringLiteral("config.ini")});
        return;
    }
    QCOMPARE(failure, WriteFailureText(path, reason));
    QCOMPARE(kind, WriteFailureKind::Incomplete);
    QCOMPARE(ReadAll(QDir(backing).filePath(QStringLiteral("config.ini"))), kOld);
    QCOMPARE(Entries(backing), QStringList{QStringLiteral("config.ini")});
}

QTEST_GUILESS_MAIN(TstFileWrite)
#include "tst_file_write.moc"
