#include "platform/files/file_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/files/file_sync.h"

namespace {

const QString kWriteFailed = QStringLiteral("写入出错，磁盘可能已满");

// Passes every write on to the file whole. The file is unbuffered, so each write goes straight to
// the system and its result is the system's: a short count (the disk filled up part way) is
// followed by a write of the rest, which then fails outright. After the first failure nothing more
// is written, so the file never holds a gap.
class WholeWrites final : public QIODevice {
  public:
    explicit WholeWrites(QFileDevice& file) : file_(file) {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool Failed() const { return failed_; }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        for (qint64 done = 0; done < len && !failed_;) {
            const qint64 written = file_.write(data + done, len - done);
            if (written <= 0) {
                failed_ = true;
            } else {
                done += written;
            }
        }
        return failed_ ? -1 : len;
    }

  private:
    QFileDevice& file_;
    bool failed_ = false;
};

// Why the temporary file next to path could not be made.
QString OpenFailureReason(const QString& path) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) return QStringLiteral("文件夹不存在");
    if (target.isDir()) return QStringLiteral("不是普通文件");
    if (target.exists() && !target.isWritable()) return QStringLiteral("文件只读");
    if (!folder.isWritable()) return QStringLiteral("文件夹只读或没有写入权限");
    return QStringLiteral("无法创建文件");
}

}  // namespace

QString WriteFailureText(const QString& path, const QString& reason) {
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

QString WriteWholeFile(const QString& path, QByteArrayView bytes, WriteFailureKind* kind) {
    return WriteWholeFile(
        path,
        [bytes](QIODevice& out) { return out.write(bytes.data(), bytes.size()) == bytes.size(); },
        kind);
}

QString WriteWholeFile(const QString& path, const FileProducer& produce, WriteFailureKind* kind) {
    const auto fail = [&](WriteFailureKind what, const QString& reason) {
        if (kind) *kind = what;
        return WriteFailureText(path, reason);
    };
    QSaveFile file(path);
    // Unbuffered: QSaveFile::commit() flushes a buffer without looking at the result and then
    // puts the file in place, so a buffered write that fails there would still replace the old
    // file. With no buffer every failure shows at the write itself, and the flush has nothing
    // left to do.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fail(WriteFailureKind::Unwritable, OpenFailureReason(path));
    }
    WholeWrites out(file);
    const bool produced = produce(out);
    // commit() syncs as well, but goes on whatever the sync says: a write error that the disk
    // reports only now (an input/output error) must keep the old file too.
    if (!produced || out.Failed() || !file.flush() || !SyncToDisk(file)) {
        file.cancelWriting();
        file.commit();  // removes the temporary file, as a cancelled write does
        return fail(WriteFailureKind::Incomplete, kWriteFailed);
    }
    if (!file.commit()) {
        return fail(WriteFailureKind::Incomplete, QStringLiteral("无法用新文件替换原文件"));
    }
    return {};
}
