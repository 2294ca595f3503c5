#pragma once

#include <QDateTime>
#include <QString>

class QWidget;
class PictureBox;

// The menu bar's own commands and its clock.
namespace commands {
// Scheme and host of the maker's web site.
inline constexpr char kSiteRoot[] = "https://www.driftmere.example";

// "退出": ends the program at once with status 0.
[[noreturn]] void Exit();
// "Driftmere V2.9" and "Vellora浏览器": open the product page and the browser page in the user's
// web browser, without waiting; every failure is ignored.
void OpenProductPage();
void OpenBrowserPage();
// "保存画面": captures the whole screen into picTemp, saves it as a BMP next to the program and
// tells the user where it went (or why it could not be saved).
void SaveSnapshot(QWidget* window, PictureBox& picTemp, const QString& appPath);
// The clock label's text for the given moment.
QString ClockText(const QDateTime& now);
}  // namespace commands
