#include "settings/config_keys.h"

#include <limits>

namespace config {

Int32Result ToInt32(const QString& text) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    Int32Result result;
    if (begin == end) {
        result.error = QStringLiteral("类型不匹配");
        return result;
    }
    // The magnitude stops growing once it is past the range, so a long run of digits cannot
    // overflow it; the whole text is still checked for characters that are not digits.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            result.error = QStringLiteral("类型不匹配");
            return result;
        }
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - u'0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        result.error = QStringLiteral("溢出");
        return result;
    }
    result.ok = true;
    result.value = int32_t(value);
    return result;
}

}  // namespace config
