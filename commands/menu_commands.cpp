#include "commands/menu_commands.h"

#include <QDesktopServices>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "commands/mod_capture.h"
#include "ui/app_runtime.h"
#include "ui/message_box.h"
#include "ui/picture_box.h"

namespace commands {
namespace {
void OpenSitePage(const char* path) {
    // The desktop's opener is started detached and not waited for; without one (or without a
    // browser) this simply returns false, which is of no concern here.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSiteRoot) + QString::fromLatin1(path)));
}

// Where an unquoted run of the letter in the format ends, or -1 when there is none; the last
// run when there are several.
qsizetype EndOfLastUnquoted(const QString& format, QChar letter) {
    qsizetype end = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'\'') {
            quoted = !quoted;
        } else if (!quoted && format[i] == letter) {
            end = i + 1;
        }
    }
    return end;
}
}  // namespace

void Exit() {
    std::fflush(nullptr);
    ReleaseInstanceLock();
    std::_Exit(0);
}

void OpenProductPage() {
    OpenSitePage(kProductPagePath);
}

void OpenBrowserPage() {
    OpenSitePage(kBrowserPagePath);
}

QString SnapshotFileName(const QString& appPath, const QDateTime& now) {
    return appPath + QStringLiteral("/Snow") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QStringLiteral(".bmp");
}

QString WriteBmpFile(const QImage& picture, const QString& fileName) {
    // The picture goes to a temporary file next to the target, which takes the target's name
    // only once it is complete: a failure never leaves a torn file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("无法在此文件夹中创建文件：") + fileName;
    }
    QImageWriter writer(&file, QByteArrayLiteral("bmp"));
    if (!writer.write(picture)) {
        file.cancelWriting();
        return QStringLiteral("写入文件失败（磁盘可能已满）：") + fileName;
    }
    if (!file.commit()) {
        return QStringLiteral("写入文件失败（磁盘可能已满）：") + fileName;
    }
    return {};
}

void SaveSnapshot(QWidget* window, PictureBox& picTemp, const QString& appPath) {
    SaveSnapshot(window, picTemp, appPath, QDateTime::currentDateTime(), &mod_Capture::GrabDesktop);
}

void SaveSnapshot(QWidget* window, PictureBox& picTemp, const QString& appPath,
                  const QDateTime& now, const ScreenCapture& capture) {
    const QString fileName = SnapshotFileName(appPath, now);
    if (window != nullptr) {
        // A frame may still wait to be shown; put it on the screen before the screen is read.
        window->repaint();
    }
    picTemp.SetPicture(capture());
    if (picTemp.Picture().isNull()) {
        ShowFailure(window, QStringLiteral("无法截取屏幕画面，未保存文件。"));
        return;
    }
    const QString failure = WriteBmpFile(picTemp.Picture(), fileName);
    if (!failure.isEmpty()) {
        ShowFailure(window, failure);
        return;
    }
    ShowMessage(window, QStringLiteral("保存当前画面成功!保存地址为：") + fileName);
}

QString TimeFormatWithoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u't') {
            continue;
        }
        out += c;
    }
    static const QRegularExpression emptyBrackets(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|（\\s*）"));
    out.remove(emptyBrackets);
    out = out.simplified();
    if (EndOfLastUnquoted(out, u's') < 0) {
        const qsizetype minutes = EndOfLastUnquoted(out, u'm');
        out.insert(minutes < 0 ? out.size() : minutes, QStringLiteral(":ss"));
    }
    return out;
}

QString ClockText(const QDateTime& now) {
    return ClockText(now, QLocale::system());
}

QString ClockText(const QDateTime& now, const QLocale& locale) {
    const QString format = TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    return QStringLiteral("时间：") + locale.toString(now.date(), QLocale::ShortFormat) +
           QLatin1Char(' ') + locale.toString(now.time(), format);
}
}  // namespace commands
