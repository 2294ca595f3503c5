#pragma once

#include <QString>
#include <cstdint>

// The keys of config.ini.
namespace config {
inline constexpr char16_t kSection[] = u"information";
inline constexpr char16_t kText1[] = u"text1";
inline constexpr char16_t kText2[] = u"text2";
inline constexpr char16_t kPicDefault[] = u"picdefault";

// Result of turning the text of a number key into a 32-bit signed integer.
struct Int32Result {
    bool ok = false;
    int32_t value = 0;
    QString error;  // "类型不匹配" or "溢出" when !ok
};

// Blanks around an optional sign and decimal digits give the number; anything else (the empty
// text included) fails with "类型不匹配"; a number outside the 32-bit range fails with "溢出".
Int32Result ToInt32(const QString& text);
}  // namespace config
