#include "ui/scene_window/fonts.h"

#include <QStringList>

namespace {
const QString kGreetingFamily = QStringLiteral("华文彩云");
const QString kMenuFamily = QStringLiteral("宋体");
}  // namespace

void InstallFontSubstitutions() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // A Song face for the menu, a bold round face for the greeting: first the faces of Windows
    // (宋体 is SimSun there; 华文彩云, STCaiyun, comes with Office, and the CJK faces every
    // Chinese Windows has stand in for it), then those of the Linux font packages, which Wine
    // finds too. A face that a machine lacks is passed over.
    QFont::insertSubstitutions(
        kMenuFamily,
        {QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("AR PL UMing CN"),
         QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(
        kGreetingFamily, {QStringLiteral("STCaiyun"), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("SimHei"), QStringLiteral("SimSun"),
                          QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
}

QFont GreetingFont() {
    InstallFontSubstitutions();
    QFont font(kGreetingFamily, 42, QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont DialogFont() {
    InstallFontSubstitutions();
    QFont font(kMenuFamily);
    // 9 points on the 96-dpi screens the design's pixels are counted on.
    font.setPixelSize(12);
    return font;
}

QFont MenuFont() {
    InstallFontSubstitutions();
    QFont font(kMenuFamily, 9, QFont::Bold);
    // Small menu text is drawn crisp, in exactly its colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
