/*
 * Opens addresses and folders through QDesktopServices; fromLocalFile keeps # and % literal in a
 * path.
 */
#include "platform/desktop/shell.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenUrl(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

bool OpenFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
