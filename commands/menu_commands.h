#pragma once

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <functional>

class QWidget;
class PictureBox;

// The menu bar's own commands and its clock.
namespace commands {
// Scheme and host of the maker's web site.
inline constexpr char kSiteRoot[] = "https://www.driftmere.example";
inline constexpr char kProductPagePath[] = "/softinfo/driftmere.htm";
inline constexpr char kBrowserPagePath[] = "/softinfo/larkspan.htm";

// "退出": ends the program at once with status 0.
[[noreturn]] void Exit();
// "Driftmere V2.9" and "Vellora浏览器": open the product page and the browser page in the user's
// web browser, without waiting; every failure is ignored.
void OpenProductPage();
void OpenBrowserPage();
// "保存画面": captures the whole screen into picTemp, saves it as a BMP next to the program and
// tells the user where it went (or why it could not be saved).
void SaveSnapshot(QWidget* window, PictureBox& picTemp, const QString& appPath);
// The same with the moment that names the file, and the capture, given.
using ScreenCapture = std::function<QImage()>;
void SaveSnapshot(QWidget* window, PictureBox& picTemp, const QString& appPath,
                  const QDateTime& now, const ScreenCapture& capture);
// The snapshot's file: the program folder as given, "/Snow", the time as
// "yyyy-MM-dd HH.mm.ss", ".bmp".
QString SnapshotFileName(const QString& appPath, const QDateTime& now);
// Writes the picture as a Windows BMP file, replacing any file of that name; a failure leaves
// the old file (or none) in place. Returns an empty text on success, else what went wrong.
QString WriteBmpFile(const QImage& picture, const QString& fileName);

// The clock label's text for the given moment: "时间：", the date in the short date format, a
// space, the time in the long time format (seconds, no time zone), in the user's locale.
QString ClockText(const QDateTime& now);
QString ClockText(const QDateTime& now, const QLocale& locale);
// A time format without its time zone parts (and brackets they leave empty), with seconds.
QString TimeFormatWithoutZone(const QString& format);
}  // namespace commands
