#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/desktop/app_runtime.h"
#include "saver/show_folder.h"

QString ShowFolder() {
    // A portable copy: the screensaver beside the show and its files.
    const QString own = AppPath();
    const QDir ownDir(own);
    if (ownDir.exists(QStringLiteral("config.ini")) ||
        ownDir.exists(QStringLiteral("driftmere.exe"))) {
        return own;
    }
    // Installed: the screensaver lies in the system folder, the show where the installer put it,
    // as its entry under "Apps & features" says.
    const QSettings entry(
        QStringLiteral(
            "HKEY_LOCAL_"
            "MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Driftmere"),
        QSettings::Registry64Format);
    const QString installed = QDir::fromNativeSeparators(entry.value("InstallLocation").toString());
    if (!installed.isEmpty() && QFileInfo(installed).isDir()) {
        return QDir::cleanPath(installed);
    }
    return own;
}
