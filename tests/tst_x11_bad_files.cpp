// The program's own files in the wrong shape: config.ini or snowtemp.bmp as a named pipe, a link
// to /dev/zero, a folder, or a sparse file far over any size limit. Whatever stands under the
// name, the show starts in its usual time and at its usual memory, and a write to such a
// config.ini reports that it failed.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include "support/program_harness.h"

namespace {
const QPoint kSetLabel(299 + 33, 6 + 9);
const QString kDialogTitle = QStringLiteral("参数设置");
// Centre of "设置", relative to the dialog's client area (frame position plus control).
const QPoint kCmdOK(6 + 174 + 29, 9 + 72 + 10);
// Far over every limit, and free: the file holds no blocks.
constexpr qint64 kSparseBytes = qint64{2} * 1024 * 1024 * 1024;

// Puts the shape under the name in the program folder, in place of the file there.
bool Shape(const ProgramUnderTest& program, const QString& name, const QString& shape) {
    const QString path = program.FilePath(name);
    QFile::remove(path);
    if (shape == QStringLiteral("pipe")) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    }
    if (shape == QStringLiteral("link to /dev/zero")) {
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    if (shape == QStringLiteral("folder")) {
        return QDir().mkdir(path);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(kSparseBytes);
}

// Whether the shape is still what Shape made.
bool StillShaped(const ProgramUnderTest& program, const QString& name, const QString& shape) {
    const QFileInfo info(program.FilePath(name));
    if (shape == QStringLiteral("pipe")) {
        struct stat st {};
        return ::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0 &&
               S_ISFIFO(st.st_mode);
    }
    if (shape == QStringLiteral("link to /dev/zero")) {
        return info.isSymLink() && info.symLinkTarget() == QStringLiteral("/dev/zero");
    }
    if (shape == QStringLiteral("folder")) {
        return info.isDir();
    }
    return info.isFile() && info.size() == kSparseBytes;
}

// Starts the program and waits for its window, closing each start-up message box as a user
// would. Returns the time it took, or -1 when the window did not come within the time limit.
qint64 StartShow(ProgramUnderTest& program, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    if (!program.Start(false)) {
        return -1;
    }
    qsizetype seen = 0;
    while (timer.elapsed() < limitMs) {
        if (ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 200)) {
            return timer.elapsed();
        }
        const QStringList messages = program.Messages();
        if (messages.size() > seen) {
            seen = messages.size();
            ProgramUnderTest::CloseMessageBox();
        }
    }
    return -1;
}
}  // namespace

class TstX11BadFiles : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void showStartsAndWritesFail_data();
    void showStartsAndWritesFail();

  private:
    qint64 usualStartMs_ = 0;
    qint64 usualMemoryKb_ = 0;
};

void TstX11BadFiles::initTestCase() {
    // The usual start and memory, with the shipped files.
    ProgramUnderTest program;
    program.CaptureMessages();
    usualStartMs_ = StartShow(program, 30000);
    QVERIFY(usualStartMs_ >= 0);
    QTest::qWait(2000);
    usualMemoryKb_ = program.PeakMemoryKb();
    QVERIFY(usualMemoryKb_ > 0);
    QVERIFY(program.Messages().isEmpty());
    qInfo("usual start %lld ms, usual peak memory %lld kB", static_cast<long long>(usualStartMs_),
          static_cast<long long>(usualMemoryKb_));
}

void TstX11BadFiles::showStartsAndWritesFail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("startMessage");  // what start-up reports, if anything
    for (const char* name : {"config.ini", "snowtemp.bmp"}) {
        const bool picture = QByteArray(name) == "snowtemp.bmp";
        const QString why = QStringLiteral("错误：无法读取图片文件 snowtemp.bmp：");
        for (const char* shape : {"pipe", "link to /dev/zero", "folder", "sparse 2 GB"}) {
            const QString message = !picture ? QString()
                                             : why + (QByteArray(shape) == "sparse 2 GB"
                                                          ? QStringLiteral("文件太大")
                                                          : QStringLiteral("不是普通文件"));
            QTest::addRow("%s as %s", name, shape)
                << QString::fromLatin1(name) << QString::fromLatin1(shape) << message;
        }
    }
}

void TstX11BadFiles::showStartsAndWritesFail() {
    QFETCH(QString, name);
    QFETCH(QString, shape);
    QFETCH(QString, startMessage);

    ProgramUnderTest program;
    QVERIFY(Shape(program, name, shape));
    program.CaptureMessages();
    const qint64 startMs = StartShow(program, 30000);
    QVERIFY2(startMs >= 0, "the show did not start");
    // Its usual time, with room for a busy machine and for closing a message box.
    QVERIFY2(startMs <= usualStartMs_ * 2 + 5000,
             qPrintable(QStringLiteral("started after %1 ms").arg(startMs)));
    const QStringList messages = program.Messages();
    QCOMPARE(messages, startMessage.isEmpty() ? QStringList() : QStringList{startMessage});

    QTest::qWait(2000);
    const qint64 memoryKb = program.PeakMemoryKb();
    QVERIFY2(memoryKb > 0 && memoryKb <= usualMemoryKb_ + usualMemoryKb_ / 4 + 20 * 1024,
             qPrintable(QStringLiteral("peak memory %1 kB").arg(memoryKb)));

    if (name == QStringLiteral("config.ini")) {
        // "设置" cannot save into it: a failure is reported, and the thing stays as it was.
        QVERIFY(ProgramUnderTest::Click(kSetLabel));
        QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000));
        const QRect dialog = ProgramUnderTest::WindowGeometry(kDialogTitle);
        QVERIFY(ProgramUnderTest::Click(dialog.topLeft() + kCmdOK));
        QVERIFY(ProgramUnderTest::CloseMessageBox());
        const QStringList after = program.Messages();
        QCOMPARE(after.size(), 1);
        QVERIFY2(after[0].startsWith(QStringLiteral("错误：无法读取文件")), qPrintable(after[0]));
    }
    QVERIFY(StillShaped(program, name, shape));
    QCOMPARE(program.Process().state(), QProcess::Running);
}

QTEST_MAIN(TstX11BadFiles)
#include "tst_x11_bad_files.moc"
