#pragma once

#include <QImage>
#include <QString>

// Loads a picture file as the user's ground picture. Returns false, with a short Chinese
// description in *error, when the file is missing, is not a picture that can be read, is damaged
// or declares a size too large to hold; nothing huge is allocated on the way.
// Only a regular file is read (see regular_file.h).
bool LoadPicture(const QString& path, QImage* picture, QString* error);
// The same for the file's content; name is the file's name for the description.
bool LoadPictureData(const QByteArray& bytes, const QString& name, QImage* picture, QString* error);
