#pragma once

// The small file system that tests/support/with_tmpfs.sh mounts for a test, and a filler that
// takes its space away: a real full disk, not a stand-in for one.

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>

// The folder of the small disk; empty when the test runs without one.
inline QString SmallDiskFolder() {
    return qEnvironmentVariable("DRIFTMERE_SMALL_DISK");
}

// Takes the space of the disk that holds folder away with a file of zeros in that folder (keep the
// files under test in a folder of their own). The file goes with the filler.
class DiskFiller {
  public:
    explicit DiskFiller(const QString& folder)
        : folder_(folder), path_(QDir(folder).filePath(QStringLiteral(".filler"))) {}
    ~DiskFiller() { Release(); }
    DiskFiller(const DiskFiller&) = delete;
    DiskFiller& operator=(const DiskFiller&) = delete;

    static qint64 BlockSize(const QString& folder) { return QStorageInfo(folder).blockSize(); }

    // Fills the disk until exactly `leave` bytes (a whole number of blocks) are free; returns
    // whether it got there. One block at a time from a block boundary, so the last write is
    // refused whole and the file ends on a block.
    bool FillLeaving(qint64 leave) {
        QFile filler(path_);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            return false;
        }
        const QByteArray block(BlockSize(folder_), '\0');
        while (filler.write(block) == block.size()) {
        }
        if (filler.size() < leave || !filler.resize(filler.size() - leave)) {
            return false;
        }
        filler.close();
        return Free() == leave;
    }
    // The bytes the disk has free now.
    qint64 Free() const {
        QStorageInfo info(folder_);
        info.refresh();
        return info.bytesAvailable();
    }
    // Gives the space back.
    void Release() { QFile::remove(path_); }

  private:
    QString folder_;
    QString path_;
};
