#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// GB18030, the encoding of config.ini: a superset of code page 936 (GBK), the ANSI code page of
// Simplified Chinese Windows, so files written there read as they are. Each system has its own
// converter (text_codec_posix.cpp, text_codec_windows.cpp). Where Windows lacks its GB18030 code
// page (54936), code page 936 takes its place: every GBK file reads the same, and only characters
// outside GBK cannot be written.

// The length of the GB18030 character that starts at s[i]: 1, 2 or 4 bytes, by the form of the
// bytes alone. A byte that starts no valid sequence stands alone.
qsizetype Gb18030CharLength(QByteArrayView s, qsizetype i);

// False where only GBK is at hand: characters outside it (such as emoji) are then written as "?"
// and their four-byte sequences read as replacement characters.
bool CodecCoversGb18030();
// The text as GB18030 bytes.
QByteArray EncodeGb18030(QStringView text);
// The bytes as text; bytes that form no character become replacement characters. NUL bytes
// stay NUL characters.
QString DecodeGb18030(QByteArrayView bytes);
