#include "commands/clock.h"

#include <QRegularExpression>

namespace commands {
namespace {
// Walks a date-time format: visit(index, literal) for every character, where literal is true for
// the quotes themselves and for the text between them, which stands for itself.
template <typename Visit>
void ScanFormat(const QString& format, Visit visit) {
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const bool quote = format[i] == u'\'';
        if (quote) {
            quoted = !quoted;
        }
        visit(i, quote || quoted);
    }
}

// Where the last unquoted run of the letter ends, or -1 when it does not occur unquoted.
qsizetype EndOfLastUnquoted(const QString& format, QChar letter) {
    qsizetype end = -1;
    ScanFormat(format, [&](qsizetype i, bool literal) {
        if (!literal && format[i] == letter) {
            end = i + 1;
        }
    });
    return end;
}
}  // namespace

QString TimeFormatWithoutZone(const QString& format) {
    QString out;
    ScanFormat(format, [&](qsizetype i, bool literal) {
        if (literal || format[i] != u't') {
            out += format[i];
        }
    });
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
