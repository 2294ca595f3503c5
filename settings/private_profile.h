#pragma once

// Our own private-profile layer: reads and writes entries of INI files by the rules of Windows'
// own private-profile functions, so that a config.ini written by those functions reads here as
// it does there, and one written here reads there.
//
// The layer works on bytes. File content is GB18030 (a superset of code page 936, the ANSI code
// page of Simplified Chinese Windows); the text side below converts between QString and those
// bytes.
//
// The format:
// - A line ends at LF; CR bytes just before the LF (or before the end of the file) belong to the
//   line end, so CRLF and LF files read alike. A new file is written with CRLF.
// - A section header is a line whose first non-blank byte is "[" and that holds a "]"; the name
//   lies between the two. Lines that are no header and hold no "=" are skipped, so ";" comments
//   are harmless. Key lines before the first header belong to no section.
// - A key line is "name=value". Blanks (space, tab) around names and values are not part of them;
//   a value wrapped in a matching pair of double or single quotes reads without them.
// - Names match without regard to ASCII case; a multi-byte character matches only itself.
// - Where a section or a key stands twice, the first one counts, for reading and for writing.
// - A write changes the one entry it is about and keeps every other byte of the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "platform/files/file_write.h"

namespace profile {

// The largest INI file that is read at all: far beyond any real configuration file (config.ini
// holds a few short lines), so that only a file in the wrong place, or a pipe, a device or a
// folder under its name, is ever refused. Such a file reads as missing values, and a write to it
// fails and leaves it alone.
inline constexpr qint64 kMaxFileBytes = qint64{64} * 1024 * 1024;

// The content side, free of files.

// The value of key in section, blanks and quotes removed; nullopt when the section or the key is
// missing. The view points into content.
std::optional<QByteArrayView> FindValue(QByteArrayView content, QByteArrayView section,
                                        QByteArrayView key);

// The part of value that a read leaves in a buffer of bufferSize bytes: at most bufferSize - 1
// bytes (one is kept for the NUL), never ending inside a multi-byte GB18030 character.
QByteArrayView CutToBuffer(QByteArrayView value, qsizetype bufferSize);

// What a write makes of a file's content.
struct Edit {
    enum class Outcome {
        Changed,    // content holds the new file
        Unchanged,  // nothing to do: a delete of something that is missing
        Refused,    // the entry cannot be stored so that it reads back; error says why
    };
    Outcome outcome = Outcome::Unchanged;
    QByteArray content;
    QString error;
};

// Sets key of section to value, creating both when missing. A null value deletes the key; a null
// key deletes the whole section. Names and values with line breaks, a key with "=" and a section
// name with "]" are refused.
Edit EditContent(QByteArrayView content, QByteArrayView section, std::optional<QByteArrayView> key,
                 std::optional<QByteArrayView> value);

// The file side.

// The value as it would stand in a buffer of bufferSize bytes (see CutToBuffer), or defaultValue
// (cut the same way) when the file, the section or the key is missing or the file cannot be read.
QByteArray GetPrivateProfileString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView defaultValue, qsizetype bufferSize,
                                   const QString& path);

// Writes as EditContent describes. The file is replaced whole or not at all (WriteWholeFile): a
// failure at any point leaves the old file byte for byte. Returns false, with a short Chinese
// description in *error when given, when the file cannot be read or written or the entry is
// refused; *kind, when given, then tells whether the write began and could not complete (a full
// disk) or could not be made there at all (a file that cannot be read, a refused entry, an
// unwritable place). A delete of something missing writes nothing and succeeds.
bool WritePrivateProfileString(QByteArrayView section, std::optional<QByteArrayView> key,
                               std::optional<QByteArrayView> value, const QString& path,
                               QString* error = nullptr, WriteFailureKind* kind = nullptr);

// The text side.

// Text as GB18030 bytes, the encoding of the file.
QByteArray EncodeText(const QString& text);

// The text that a read of value into a 1024-byte buffer gives to CINIFile::GetIniKey: the buffer
// is filled with spaces, the value (cut as CutToBuffer does) and one NUL are copied to its start,
// the whole buffer is decoded, spaces are trimmed from both ends and NUL characters removed. The
// NUL after the value shields its trailing spaces; its leading spaces go.
QString IniBufferText(QByteArrayView value);

}  // namespace profile
