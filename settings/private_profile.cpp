#include "settings/private_profile.h"

#include <QDir>
#include <cstring>

#include "platform/files/regular_file.h"
#include "platform/text/text_codec.h"

namespace profile {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Blanks, quotes, "=", CR and LF are never part of a longer character, so they can be searched
// for byte by byte; "]" and ASCII letters can be trail bytes.
qsizetype CharLength(QByteArrayView s, qsizetype i) {
    return Gb18030CharLength(s, i);
}

QByteArrayView TrimBlanks(QByteArrayView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.sliced(begin, end - begin);
}

// Section and key names match without regard to ASCII case; a multi-byte character matches only
// itself, so a trail byte that happens to be a letter is never folded.
bool SameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size();) {
        const qsizetype n = CharLength(a, i);
        if (n != CharLength(b, i)) return false;
        if (n == 1) {
            if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
        } else if (std::memcmp(a.data() + i, b.data() + i, size_t(n)) != 0) {
            return false;
        }
        i += n;
    }
    return true;
}

bool HasLineBreak(QByteArrayView s) {
    return s.contains('\n') || s.contains('\r');
}

// One line of a file, as offsets into the content.
struct Line {
    qsizetype start = 0;
    qsizetype textEnd = 0;  // end of the text: before the CR bytes and the LF that end the line
    qsizetype next = 0;     // start of the following line, or the end of the content
    bool hasLf = false;
};

class LineReader {
  public:
    explicit LineReader(QByteArrayView content) : content_(content) {}

    bool Next(Line& line) {
        if (pos_ >= content_.size()) return false;
        line.start = pos_;
        const void* lf = std::memchr(content_.data() + pos_, '\n', size_t(content_.size() - pos_));
        line.hasLf = lf != nullptr;
        qsizetype end = lf ? static_cast<const char*>(lf) - content_.data() : content_.size();
        line.next = lf ? end + 1 : end;
        while (end > line.start && content_[end - 1] == '\r') --end;
        line.textEnd = end;
        pos_ = line.next;
        return true;
    }

  private:
    QByteArrayView content_;
    qsizetype pos_ = 0;
};

// What a line's text holds. Offsets are relative to the text.
struct ParsedLine {
    enum class Kind { Other, Header, Key };
    Kind kind = Kind::Other;
    QByteArrayView name;     // section or key name, blanks removed
    qsizetype rawBegin = 0;  // the value as written, blanks removed, quotes kept
    qsizetype rawEnd = 0;
    QByteArrayView value;  // the value as it reads: blanks and one pair of quotes removed
};

ParsedLine ParseLine(QByteArrayView text) {
    ParsedLine parsed;
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first < text.size() && text[first] == '[') {
        for (qsizetype i = first + 1; i < text.size(); i += CharLength(text, i)) {
            if (text[i] == ']') {
                parsed.kind = ParsedLine::Kind::Header;
                parsed.name = TrimBlanks(text.sliced(first + 1, i - first - 1));
                return parsed;
            }
        }
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0) return parsed;
    parsed.kind = ParsedLine::Kind::Key;
    parsed.name = TrimBlanks(text.first(eq));
    qsizetype begin = eq + 1;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    parsed.rawBegin = begin;
    parsed.rawEnd = end;
    parsed.value = text.sliced(begin, end - begin);
    const QByteArrayView v = parsed.value;
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
        parsed.value = v.sliced(1, v.size() - 2);
    }
    return parsed;
}

QByteArrayView TextOf(QByteArrayView content, const Line& line) {
    return content.sliced(line.start, line.textEnd - line.start);
}

// A value is written in double quotes when blanks at its ends or a pair of quotes around it
// would otherwise be lost on reading.
QByteArray FormatValue(QByteArrayView value) {
    const bool quote = !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                            (value.size() >= 2 && value.front() == value.back() &&
                                             (value.front() == '"' || value.front() == '\'')));
    QByteArray out;
    out.reserve(value.size() + 2);
    if (quote) out.append('"');
    out.append(value);
    if (quote) out.append('"');
    return out;
}

QByteArray HeaderLine(QByteArrayView section) {
    QByteArray line("[");
    line.append(section);
    line.append(']');
    return line;
}

QByteArray KeyLine(QByteArrayView key, QByteArrayView value) {
    QByteArray line(key.toByteArray());
    line.append('=');
    line.append(FormatValue(value));
    return line;
}

// The line end of the file: that of its first line, CRLF for a file without one.
QByteArrayView LineEndOf(QByteArrayView content) {
    const qsizetype lf = content.indexOf('\n');
    if (lf >= 0 && (lf == 0 || content[lf - 1] != '\r')) return "\n";
    return "\r\n";
}

// Where a section stands in the content, and where its key does.
struct SectionPlace {
    std::optional<Line> header;
    std::optional<Line> keyLine;
    ParsedLine keyParsed;
    Line lastFilled;  // the last line of the section that is not blank
    qsizetype end = 0;
};

SectionPlace FindSection(QByteArrayView content, QByteArrayView section,
                         std::optional<QByteArrayView> key) {
    SectionPlace place;
    place.end = content.size();
    LineReader reader(content);
    Line line;
    while (reader.Next(line)) {
        const QByteArrayView text = TextOf(content, line);
        const ParsedLine parsed = ParseLine(text);
        if (!place.header) {
            if (parsed.kind == ParsedLine::Kind::Header && SameName(parsed.name, section)) {
                place.header = line;
                place.lastFilled = line;
            }
            continue;
        }
        if (parsed.kind == ParsedLine::Kind::Header) {
            place.end = line.start;
            break;
        }
        if (key && !place.keyLine && parsed.kind == ParsedLine::Kind::Key &&
            SameName(parsed.name, *key)) {
            place.keyLine = line;
            place.keyParsed = parsed;
        }
        if (!TrimBlanks(text).isEmpty()) place.lastFilled = line;
    }
    return place;
}

QByteArray Replace(QByteArrayView content, qsizetype begin, qsizetype end,
                   QByteArrayView replacement) {
    QByteArray out;
    out.reserve(content.size() - (end - begin) + replacement.size());
    out.append(content.first(begin));
    out.append(replacement);
    out.append(content.sliced(end));
    return out;
}

Edit Changed(QByteArray content) {
    return {Edit::Outcome::Changed, std::move(content), {}};
}

Edit Refused(const QString& error) {
    return {Edit::Outcome::Refused, {}, error};
}

// Refuses names and values that would not read back as written.
std::optional<QString> CheckEntry(QByteArrayView section, std::optional<QByteArrayView> key,
                                  std::optional<QByteArrayView> value) {
    const QByteArray headerLine = HeaderLine(section);
    const ParsedLine header = ParseLine(headerLine);
    if (HasLineBreak(section) || header.kind != ParsedLine::Kind::Header ||
        header.name != section) {
        return QStringLiteral("节名中含有不能写入配置文件的字符");
    }
    if (!key || !value) return std::nullopt;
    if (HasLineBreak(*value)) return QStringLiteral("值中含有换行符，不能写入配置文件");
    const QByteArray line = KeyLine(*key, *value);
    const ParsedLine parsed = ParseLine(line);
    if (HasLineBreak(*key) || parsed.kind != ParsedLine::Kind::Key || parsed.name != *key) {
        return QStringLiteral("键名中含有不能写入配置文件的字符");
    }
    return std::nullopt;
}

}  // namespace

std::optional<QByteArrayView> FindValue(QByteArrayView content, QByteArrayView section,
                                        QByteArrayView key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    LineReader reader(content);
    Line line;
    bool inSection = false;
    while (reader.Next(line)) {
        const QByteArrayView text = TextOf(content, line);
        const ParsedLine parsed = ParseLine(text);
        if (parsed.kind == ParsedLine::Kind::Header) {
            if (inSection) return std::nullopt;  // the first section of that name counts
            inSection = SameName(parsed.name, section);
        } else if (inSection && parsed.kind == ParsedLine::Kind::Key &&
                   SameName(parsed.name, key)) {
            return parsed.value;
        }
    }
    return std::nullopt;
}

QByteArrayView CutToBuffer(QByteArrayView value, qsizetype bufferSize) {
    if (bufferSize <= 1) return value.first(0);
    const qsizetype room = bufferSize - 1;
    if (value.size() <= room) return value;
    qsizetype end = 0;
    while (end < value.size()) {
        const qsizetype n = CharLength(value, end);
        if (end + n > room) break;
        end += n;
    }
    return value.first(end);
}

Edit EditContent(QByteArrayView content, QByteArrayView section, std::optional<QByteArrayView> key,
                 std::optional<QByteArrayView> value) {
    section = TrimBlanks(section);
    if (key) key = TrimBlanks(*key);
    if (const auto error = CheckEntry(section, key, value)) return Refused(*error);

    const SectionPlace place = FindSection(content, section, key);
    if (!key) {
        if (!place.header) return {};
        return Changed(Replace(content, place.header->start, place.end, {}));
    }
    if (!value) {
        if (!place.keyLine) return {};
        return Changed(Replace(content, place.keyLine->start, place.keyLine->next, {}));
    }
    if (place.keyLine) {
        const qsizetype textStart = place.keyLine->start;
        return Changed(Replace(content, textStart + place.keyParsed.rawBegin,
                               textStart + place.keyParsed.rawEnd, FormatValue(*value)));
    }
    const QByteArrayView eol = LineEndOf(content);
    const QByteArray keyLine = KeyLine(*key, *value);
    if (place.header) {
        // After the section's last line that is not blank, so blank lines that part it from the
        // next section stay where they are.
        const Line& after = place.lastFilled;
        QByteArray insert;
        if (after.hasLf) {
            insert = keyLine + eol.toByteArray();
        } else {
            insert = eol.toByteArray() + keyLine;
        }
        return Changed(Replace(content, after.next, after.next, insert));
    }
    QByteArray out;
    out.reserve(content.size() + section.size() + keyLine.size() + 8);
    out.append(content);
    if (!content.isEmpty() && content.back() != '\n') out.append(eol);
    out.append(HeaderLine(section));
    out.append(eol);
    out.append(keyLine);
    out.append(eol);
    return Changed(std::move(out));
}

namespace {

// Reads the whole file, which must be a regular file within the size limit.
FileCheck ReadFile(const QString& path, QByteArray& content) {
    return ReadRegularFile(path, kMaxFileBytes, &content);
}

QString ReadFailure(const QString& path, FileCheck check) {
    const QString name = QDir::toNativeSeparators(path);
    switch (check) {
        case FileCheck::NotRegular:
            return QStringLiteral("无法读取文件 %1：不是普通文件").arg(name);
        case FileCheck::TooLarge:
            return QStringLiteral("无法读取文件 %1：文件太大").arg(name);
        default:
            return QStringLiteral("无法读取文件 %1").arg(name);
    }
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

QByteArray GetPrivateProfileString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView defaultValue, qsizetype bufferSize,
                                   const QString& path) {
    QByteArray content;
    if (ReadFile(path, content) == FileCheck::Ok) {
        if (const auto value = FindValue(content, section, key)) {
            return CutToBuffer(*value, bufferSize).toByteArray();
        }
    }
    return CutToBuffer(defaultValue, bufferSize).toByteArray();
}

bool WritePrivateProfileString(QByteArrayView section, std::optional<QByteArrayView> key,
                               std::optional<QByteArrayView> value, const QString& path,
                               QString* error, WriteFailureKind* kind) {
    if (kind) *kind = WriteFailureKind::Unwritable;
    QByteArray content;
    const FileCheck state = ReadFile(path, content);
    if (state != FileCheck::Ok && state != FileCheck::Missing) {
        return Fail(error, ReadFailure(path, state));
    }
    const Edit edit = EditContent(content, section, key, value);
    if (edit.outcome == Edit::Outcome::Refused) return Fail(error, edit.error);
    if (edit.outcome == Edit::Outcome::Unchanged) return true;

    const QString failure = WriteWholeFile(path, edit.content, kind);
    if (!failure.isEmpty()) return Fail(error, failure);
    return true;
}

QByteArray EncodeText(const QString& text) {
    return EncodeGb18030(text);
}

QString IniBufferText(QByteArrayView value) {
    // The buffer holds the value, one NUL and spaces up to its end. The spaces after the NUL
    // decode to spaces and go in the trim, so they need not be made at all.
    QByteArray buffer;
    const QByteArrayView cut = CutToBuffer(value, 1024);
    buffer.reserve(cut.size() + 1);
    buffer.append(cut);
    buffer.append('\0');
    QString text = DecodeGb18030(buffer);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    text = text.sliced(begin, end - begin);
    text.remove(QChar(u'\0'));
    return text;
}

}  // namespace profile
