#include <windows.h>

#include <limits>

#include "platform/text/text_codec.h"

namespace {
// Windows' GB18030 code page where the system has it, otherwise GBK (Wine 8, for one, has no
// 54936).
UINT CodePage() {
    static const UINT page = ::IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

// The conversions take int counts; the texts here are INI values and dialog lines, far below.
constexpr qsizetype kMaxLength = std::numeric_limits<int>::max() / 4;
}  // namespace

bool CodecCoversGb18030() {
    return CodePage() == 54936;
}

QByteArray EncodeGb18030(QStringView text) {
    if (text.isEmpty() || text.size() > kMaxLength) return {};
    const auto* from = reinterpret_cast<const wchar_t*>(text.utf16());
    const int count = static_cast<int>(text.size());
    const int needed =
        ::WideCharToMultiByte(CodePage(), 0, from, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    QByteArray out(needed, Qt::Uninitialized);
    const int written =
        ::WideCharToMultiByte(CodePage(), 0, from, count, out.data(), needed, nullptr, nullptr);
    out.truncate(std::max(written, 0));
    return out;
}

namespace {
// The bytes as text; false when they hold a sequence that the code page does not know.
bool DecodeStrictly(QByteArrayView bytes, QString* out) {
    const int count = static_cast<int>(bytes.size());
    const int needed =
        ::MultiByteToWideChar(CodePage(), MB_ERR_INVALID_CHARS, bytes.data(), count, nullptr, 0);
    if (needed <= 0) return false;
    const qsizetype start = out->size();
    out->resize(start + needed);
    const int written =
        ::MultiByteToWideChar(CodePage(), MB_ERR_INVALID_CHARS, bytes.data(), count,
                              reinterpret_cast<wchar_t*>(out->data() + start), needed);
    out->truncate(start + std::max(written, 0));
    return written > 0;
}
}  // namespace

QString DecodeGb18030(QByteArrayView bytes) {
    QString out;
    if (bytes.isEmpty() || bytes.size() > kMaxLength || DecodeStrictly(bytes, &out)) return out;
    // Something in there is no character: then character by character, each one that the code
    // page does not know read as a replacement character (as the system's own default
    // character would hide which bytes were wrong).
    out.clear();
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = Gb18030CharLength(bytes, i);
        if (!DecodeStrictly(bytes.sliced(i, length), &out)) out.append(QChar::ReplacementCharacter);
        i += length;
    }
    return out;
}
