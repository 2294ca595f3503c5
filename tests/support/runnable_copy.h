#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// A copy of the running test program that another user can run, for the checks that run it as
// that user (setpriv): the build folder itself may lie where only its owner may enter, as a
// clone inside a folder made by mktemp -d or in root's home does. Made once, in a folder of its
// own that every user may enter, and removed when the program ends. Empty when it cannot be made.
inline QString RunnableCopyOfSelf() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/driftmere-test-XXXXXX"));
    static const QString copy = [] {
        if (!folder.isValid()) {
            return QString();
        }
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
        const QString self = QCoreApplication::applicationFilePath();
        const QString target = folder.filePath(QFileInfo(self).fileName());
        if (!QFile::setPermissions(folder.path(), open) || !QFile::copy(self, target) ||
            !QFile::setPermissions(target, open)) {
            return QString();
        }
        return target;
    }();
    return copy;
}
