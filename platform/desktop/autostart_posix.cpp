#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

#include "platform/desktop/autostart.h"
#include "platform/files/file_write.h"
#include "platform/files/regular_file.h"

namespace {
// The name the entry goes by: the desktop id of the menu entry that starts the layer.
constexpr char kEntryId[] = "example.driftmere.Driftmere.Desktop";
// Far beyond any desktop entry: a larger file there is not read.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

// $XDG_CONFIG_HOME/autostart; a relative XDG_CONFIG_HOME counts as unset, as the base
// directory rules say.
QString AutostartFolder() {
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart");
}

QString EntryPath() {
    return AutostartFolder() + u'/' + QLatin1String(kEntryId) + QStringLiteral(".desktop");
}

// The value of a string key, escaped as desktop entries escape strings (the backslash first).
QString EscapeString(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"));
}

// One argument of an Exec line, quoted whole so that no character in it means anything but
// itself: ", `, $ and \ take a backslash inside the quotes, and % (a field code) is doubled.
// The line is then escaped as a string, which doubles every backslash once more.
QString ExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        } else if (c == u'%') {
            quoted += u'%';
        }
        quoted += c;
    }
    return EscapeString(quoted + u'"');
}

QByteArray EntryText(const QString& program) {
    const QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Driftmere on the Desktop"),
        QStringLiteral("Name[zh_CN]=Driftmere 桌面飘雪"),
        QStringLiteral("Comment=Let snow fall over your desktop and settle on your windows"),
        QStringLiteral("Comment[zh_CN]=让雪花飘落在您的桌面上，堆积在窗口的顶边"),
        QStringLiteral("Icon=example.driftmere.Driftmere"),
        // Passed over when the program is gone (an uninstalled package, a moved folder).
        QStringLiteral("TryExec=") + EscapeString(program),
        QStringLiteral("Exec=") + ExecArgument(program) + QStringLiteral(" --desktop"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Makes the folder and the missing ones above it, for the user alone. Empty on success, else
// the system's reason.
QString MakeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/') continue;
        if (::mkdir(native.left(end).constData(), 0700) != 0 && errno != EEXIST) {
            return qt_error_string(errno);
        }
    }
    return QFileInfo(path).isDir() ? QString() : qt_error_string(ENOTDIR);
}

// The value of key in the entry's [Desktop Entry] group; empty when it has none.
QString GroupValue(const QString& entry, const QString& key) {
    bool inGroup = false;
    for (const QString& raw : entry.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
        } else if (inGroup && line.startsWith(key)) {
            const QString rest = line.mid(key.size()).trimmed();
            if (rest.startsWith(u'=')) return rest.mid(1).trimmed();
        }
    }
    return {};
}
}  // namespace

bool StartsWithDesktop() {
    QByteArray bytes;
    if (ReadRegularFile(EntryPath(), kMaxEntryBytes, &bytes) != FileCheck::Ok) return false;
    const QString entry = QString::fromUtf8(bytes);
    // Hidden=true is the entry deleted; GNOME's session settings switch one off with the other.
    return GroupValue(entry, QStringLiteral("Hidden")) != QStringLiteral("true") &&
           GroupValue(entry, QStringLiteral("X-GNOME-Autostart-enabled")) !=
               QStringLiteral("false");
}

bool SetStartWithDesktop(bool on, QString* failure) {
    const QString path = EntryPath();
    QString why;
    if (on) {
        const QString folder = AutostartFolder();
        const QString folderFailure = MakeFolder(folder);
        why = folderFailure.isEmpty()
                  ? WriteWholeFile(path, EntryText(QCoreApplication::applicationFilePath()))
                  : QStringLiteral("无法创建文件夹 %1：%2").arg(folder, folderFailure);
    } else if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        why = QStringLiteral("无法删除文件 %1：%2").arg(path, qt_error_string(errno));
    }
    if (failure) *failure = why;
    return why.isEmpty();
}
