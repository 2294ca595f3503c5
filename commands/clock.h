#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The menu bar's clock.
namespace commands {
// The clock label's text for the given moment: "时间：", the date in the short date format, a
// space, the time in the long time format (seconds, no time zone), in the user's locale.
QString ClockText(const QDateTime& now);
QString ClockText(const QDateTime& now, const QLocale& locale);
// A time format without its time zone parts (and brackets they leave empty), with seconds.
QString TimeFormatWithoutZone(const QString& format);
}  // namespace commands
