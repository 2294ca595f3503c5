// Fuzz target for the private-profile layer. The input is the content of an INI file; the target
// reads a few keys, writes and deletes some, and checks what must always hold:
// - a value that was written reads back exactly, and every other key reads as before;
// - writing the same value again changes nothing;
// - the read text of CINIFile equals the text of a literal 1024-byte buffer filled with spaces;
// - the buffer cut keeps whole characters and loses at most one;
// - the number conversion agrees with Qt's on the texts it accepts.
// Built with libFuzzer under clang; otherwise support/fuzz_replay.cpp runs each file given once.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/config_keys.h"
#include "settings/private_profile.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_ini: broken: %s\n", what);
        std::abort();
    }
}

const std::array<QByteArrayView, 3> kSections{"information", "s", "S"};
const std::array<QByteArrayView, 3> kKeys{"text1", "k", "K"};

bool SameAscii(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

using Values = std::array<std::optional<QByteArray>, kSections.size() * kKeys.size()>;

Values ReadAll(QByteArrayView content) {
    Values values;
    size_t i = 0;
    for (const QByteArrayView section : kSections) {
        for (const QByteArrayView key : kKeys) {
            const auto value = profile::FindValue(content, section, key);
            if (value) values[i] = value->toByteArray();
            ++i;
        }
    }
    return values;
}

// GetIniKey's steps done literally: 1024 spaces, the value and a NUL at the start, decode, trim
// spaces at both ends, drop NUL characters.
QString LiteralBufferText(QByteArrayView cut) {
    QByteArray buffer(1024, ' ');
    std::memcpy(buffer.data(), cut.data(), size_t(cut.size()));
    buffer[cut.size()] = '\0';
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(buffer);
    while (text.startsWith(u' ')) text.remove(0, 1);
    while (text.endsWith(u' ')) text.chop(1);
    QString kept;
    for (const QChar c : text) {
        if (c.unicode() != 0) kept.append(c);
    }
    return kept;
}

void CheckReads(QByteArrayView content) {
    for (const QByteArrayView section : kSections) {
        for (const QByteArrayView key : kKeys) {
            const auto value = profile::FindValue(content, section, key);
            if (!value) continue;
            for (const qsizetype size : {1, 2, 5, 1024}) {
                const QByteArrayView cut = profile::CutToBuffer(*value, size);
                Check(cut.size() <= size - 1, "cut fits the buffer");
                Check(value->startsWith(cut), "cut is a prefix");
                Check(value->size() <= size - 1 || cut.size() > size - 1 - 4,
                      "cut loses at most one character");
            }
            const QByteArrayView cut = profile::CutToBuffer(*value, 1024);
            Check(profile::IniBufferText(cut) == LiteralBufferText(cut),
                  "buffer text equals the literal buffer");
        }
    }
}

void CheckSet(QByteArrayView content, const Values& before, size_t section, size_t key,
              QByteArrayView value) {
    const profile::Edit edit = profile::EditContent(content, kSections[section], kKeys[key], value);
    Check(edit.outcome == profile::Edit::Outcome::Changed, "a plain write is carried out");
    const Values after = ReadAll(edit.content);
    size_t i = 0;
    for (size_t s = 0; s < kSections.size(); ++s) {
        for (size_t k = 0; k < kKeys.size(); ++k, ++i) {
            if (SameAscii(kSections[s], kSections[section]) && SameAscii(kKeys[k], kKeys[key])) {
                Check(after[i] && *after[i] == value, "written value reads back");
            } else {
                Check(after[i] == before[i], "other values unchanged by a write");
            }
        }
    }
    const profile::Edit again =
        profile::EditContent(edit.content, kSections[section], kKeys[key], value);
    Check(again.outcome == profile::Edit::Outcome::Changed && again.content == edit.content,
          "writing the same value again changes nothing");
}

void CheckDelete(QByteArrayView content, const Values& before, size_t section,
                 std::optional<size_t> key) {
    const std::optional<QByteArrayView> keyArg =
        key ? std::optional<QByteArrayView>(kKeys[*key]) : std::nullopt;
    const profile::Edit edit = profile::EditContent(content, kSections[section], keyArg, {});
    Check(edit.outcome != profile::Edit::Outcome::Refused, "a delete is never refused");
    if (edit.outcome == profile::Edit::Outcome::Unchanged) return;
    Check(edit.content.size() < content.size(), "a delete makes the file smaller");
    const Values after = ReadAll(edit.content);
    size_t i = 0;
    for (size_t s = 0; s < kSections.size(); ++s) {
        for (size_t k = 0; k < kKeys.size(); ++k, ++i) {
            const bool hit = SameAscii(kSections[s], kSections[section]) &&
                             (!key || SameAscii(kKeys[k], kKeys[*key]));
            if (!hit) Check(after[i] == before[i], "other values unchanged by a delete");
        }
    }
}

void CheckNumber(QByteArrayView content) {
    const qsizetype lineEnd = content.indexOf('\n');
    QByteArrayView line = content.first(lineEnd < 0 ? std::min<qsizetype>(content.size(), 40)
                                                    : std::min<qsizetype>(lineEnd, 40));
    QStringDecoder decoder("GB18030");
    const QString text = decoder.decode(line);
    const config::Int32Result result = config::ToInt32(text);
    Check(result.ok == result.error.isEmpty(), "error text only on failure");
    if (result.ok) {
        QString plain = text;
        plain.remove(u' ').remove(u'\t');
        bool ok = false;
        const qlonglong expected = plain.toLongLong(&ok);
        Check(ok && expected == result.value, "number agrees with Qt's conversion");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView content(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckReads(content);
    CheckNumber(content);

    // The value written is the input's tail: quotes, blanks and multi-byte bytes come with it;
    // line breaks cannot be stored and are left out.
    QByteArray value = content.last(std::min<qsizetype>(content.size(), 12)).toByteArray();
    value.replace('\r', "").replace('\n', "");
    const size_t pick = size == 0 ? 0 : data[0];
    const size_t section = pick % kSections.size();
    const size_t key = (pick / kSections.size()) % kKeys.size();

    const Values before = ReadAll(content);
    CheckSet(content, before, section, key, value);
    CheckSet(content, before, (section + 1) % kSections.size(), key, "v");
    CheckDelete(content, before, section, key);
    CheckDelete(content, before, section, std::nullopt);
    return 0;
}
