#pragma once

#include <QImage>
#include <QString>

// Writes the picture as a Windows BMP file, replacing any file of that name, whole or not at all
// (see WriteWholeFile): a failure leaves the old file (or none) in place. Returns an empty text on
// success, else a short Chinese description of what went wrong.
QString SavePicture(const QImage& picture, const QString& fileName);
