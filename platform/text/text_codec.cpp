#include "platform/text/text_codec.h"

// The form of GB18030's sequences is the same everywhere; the conversions are each system's own
// (text_codec_posix.cpp, text_codec_windows.cpp).
namespace {
bool InRange(uchar b, uchar low, uchar high) {
    return b >= low && b <= high;
}
}  // namespace

qsizetype Gb18030CharLength(QByteArrayView s, qsizetype i) {
    const auto b1 = uchar(s[i]);
    if (!InRange(b1, 0x81, 0xFE) || i + 1 >= s.size()) return 1;
    const auto b2 = uchar(s[i + 1]);
    if (InRange(b2, 0x40, 0x7E) || InRange(b2, 0x80, 0xFE)) return 2;
    if (InRange(b2, 0x30, 0x39) && i + 3 < s.size() && InRange(uchar(s[i + 2]), 0x81, 0xFE) &&
        InRange(uchar(s[i + 3]), 0x30, 0x39)) {
        return 4;
    }
    return 1;
}
