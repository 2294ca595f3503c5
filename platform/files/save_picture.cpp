/*
 * Encodes the picture as BMP straight into WriteWholeFile's device; the writer's false on failure
 * fails the whole write.
 */
#include "platform/files/save_picture.h"

#include <QImageWriter>

#include "platform/files/file_write.h"

QString SavePicture(const QImage& picture, const QString& fileName) {
    return WriteWholeFile(fileName, [&picture](QIODevice& out) {
        QImageWriter writer(&out, QByteArrayLiteral("bmp"));
        return writer.write(picture);
    });
}
