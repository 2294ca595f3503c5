#pragma once

#include <QString>
#include <cstdint>

// The section and keys of config.ini.
namespace config {
using namespace Qt::StringLiterals;

inline const QString kSection = u"information"_s;
inline const QString kText1 = u"text1"_s;            // the upper greeting line
inline const QString kText2 = u"text2"_s;            // the lower greeting line
inline const QString kPicDefault = u"picdefault"_s;  // the ground picture at start: 0, 1 or 2
// Whether the layer over the desktop paints the ground picture: 1 on, anything else off. The
// full-screen show never reads it.
inline const QString kDesktopGround = u"desktopground"_s;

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
