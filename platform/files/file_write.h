#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// Every file the program writes goes through here (config.ini, the copies of the default files,
// the snapshots). A file's contents are replaced whole or not at all: the new contents go to a
// temporary file next to it; every byte is seen to reach the system, the file is flushed and
// synced to the disk, and only then does it take the file's name. On any failure on the way (a
// full disk, an exhausted quota, an input/output error, a folder that cannot be written) the
// temporary file goes and the old file, or none where there was none, stays byte for byte.
//
// The result is empty on success; otherwise it says, in Chinese, which file could not be written
// and why, ready to follow "错误：" in a report. *kind, when given, tells how far a failed write
// got.
enum class WriteFailureKind {
    Unwritable,  // not begun: no such folder, a read-only folder or file, a folder under the name
    Incomplete,  // begun, but not completed (a full disk, an exhausted quota, an input/output
                 // error) or not put in place
};
QString WriteWholeFile(const QString& path, QByteArrayView bytes, WriteFailureKind* kind = nullptr);

// The same for contents that are made piece by piece, such as an encoded picture: produce writes
// them into the device it is given and returns false when it fails. The device refuses every
// write after the first one that did not go through whole.
using FileProducer = std::function<bool(QIODevice& out)>;
QString WriteWholeFile(const QString& path, const FileProducer& produce,
                       WriteFailureKind* kind = nullptr);

// "无法写入文件 <path>：<reason>", the form of every write failure.
QString WriteFailureText(const QString& path, const QString& reason);
