#include "platform/save_picture.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

QString SavePicture(const QImage& picture, const QString& fileName) {
    // The path as the system writes paths (backslashes on Windows).
    const QString shown = QDir::toNativeSeparators(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("无法在此文件夹中创建文件：") + shown;
    }
    QImageWriter writer(&file, QByteArrayLiteral("bmp"));
    const QString failed = QStringLiteral("写入文件失败（磁盘可能已满）：") + shown;
    if (!writer.write(picture)) {
        file.cancelWriting();
        return failed;
    }
    // A failed commit removes the temporary file itself.
    return file.commit() ? QString() : failed;
}
