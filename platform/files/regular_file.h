#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The files the program reads from its folders (config.ini, snowtemp.bmp) are the user's to edit
// and to replace. Whatever stands under such a name, reading it must neither block nor fill the
// memory: only a regular file is opened (a pipe, a device or a folder is refused without waiting
// for it), and only up to a size that no real file of its kind comes near.
enum class FileCheck {
    Ok,
    Missing,     // nothing of that name
    NotRegular,  // a pipe, a device, a socket or a folder
    TooLarge,    // larger than the limit
    Unreadable,  // cannot be opened or read
};

// Opens the file for reading into *file when it is a regular file of at most maxBytes bytes.
FileCheck OpenRegularFile(const QString& path, qint64 maxBytes, QFile* file);
// Reads the whole file, on the same terms.
FileCheck ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* content);
