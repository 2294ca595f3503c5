// driftmere_artgen OUTPUT_DIR [CONTACT_SHEET.png] [--icon-theme THEME_DIR]
//                  [--windows-icon FILE.ico]
// Draws the artwork and writes it into OUTPUT_DIR; optionally also a contact sheet of all of it,
// the program's icon at every size of the desktop's icon theme into
// THEME_DIR/<size>x<size>/apps/, and the program's icon for Windows into FILE.ico.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

#include "artgen.h"

namespace artgen {

bool LoadFonts(Fonts* fonts, QString* error) {
    struct Want {
        const char* file;
        const char* family;
        QString* out;
    };
    const Want wants[] = {
        {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "WenQuanYi Zen Hei", &fonts->sans},
    };
    for (const Want& want : wants) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(want.file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || !families.contains(QString::fromLatin1(want.family))) {
            *error = QStringLiteral("cannot load the font %1 from %2")
                         .arg(QString::fromLatin1(want.family), QString::fromLatin1(want.file));
            return false;
        }
        *want.out = QString::fromLatin1(want.family);
    }
    return true;
}

namespace {

struct Output {
    QString name;
    QImage image;
};

// Nearest-neighbour enlargement, so the pixels of the small images stay visible.
QImage Enlarged(const QImage& image, int factor) {
    return image.convertToFormat(QImage::Format_ARGB32)
        .scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void DrawChecker(QPainter& p, const QRect& r) {
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y <= r.bottom(); y += 8) {
        for (int x = r.left(); x <= r.right(); x += 8) {
            const bool dark = ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 == 0;
            p.fillRect(x, y, 8, 8, dark ? QColor(150, 150, 150) : QColor(200, 200, 200));
        }
    }
    p.restore();
}

// Every picture at its own size, and the icons and the pointer at one, two and four times their
// size on a checkerboard that shows their transparency; the pointer's hot spot is marked. Last,
// the icon theme's icons side by side at their own sizes.
QImage ContactSheet(const QList<Output>& outputs, const QList<QImage>& themeIcons,
                    const Fonts& fonts) {
    const int margin = 16;
    QImage sheet(1024 + 2 * margin, 1600, QImage::Format_RGB32);
    sheet.fill(QColor(48, 52, 60));
    QPainter p(&sheet);
    QFont label(fonts.sans);
    label.setPixelSize(14);
    p.setFont(label);
    p.setPen(Qt::white);
    int y = margin;
    int x = margin;
    for (const Output& out : outputs) {
        if (out.image.width() > 100) {
            p.drawText(margin, y + 12,
                       QStringLiteral("%1  (%2 x %3, %4 colours)")
                           .arg(out.name)
                           .arg(out.image.width())
                           .arg(out.image.height())
                           .arg(out.image.colorCount()));
            y += 18;
            p.drawImage(margin, y, out.image);
            y += out.image.height() + 14;
            continue;
        }
        if (x == margin) y += 4;
        p.drawText(x, y + 12, out.name);
        int ix = x;
        for (int factor : {1, 2, 4}) {
            const QImage big = Enlarged(out.image, factor);
            const QRect r(ix, y + 18, big.width(), big.height());
            DrawChecker(p, r);
            p.drawImage(r.topLeft(), big);
            if (out.name.startsWith(QLatin1String("hand")) && factor == 4) {
                p.setPen(QColor(255, 0, 0));
                const QPoint hot = r.topLeft() + QPoint(12 * 4 + 2, 9 * 4 + 2);
                p.drawLine(hot - QPoint(6, 0), hot + QPoint(6, 0));
                p.drawLine(hot - QPoint(0, 6), hot + QPoint(0, 6));
                p.setPen(Qt::white);
            }
            ix += big.width() + 8;
        }
        x += 32 * 7 + 3 * 8 + 16;
        if (x + 32 * 7 + 16 > sheet.width() - margin) {
            x = margin;
            y += 18 + 128 + 12;
        }
    }
    y = x == margin ? y : y + 18 + 128 + 12;
    if (!themeIcons.isEmpty()) {
        p.drawText(margin, y + 12, QStringLiteral("icon theme"));
        x = margin;
        int tallest = 0;
        for (const QImage& icon : themeIcons) {
            const QRect r(x, y + 18, icon.width(), icon.height());
            DrawChecker(p, r);
            p.drawImage(r.topLeft(), icon);
            x += icon.width() + 16;
            tallest = std::max(tallest, icon.height());
        }
        y += 18 + tallest + 12;
    }
    p.end();
    return sheet.copy(0, 0, sheet.width(), std::min(y + margin, sheet.height()));
}

bool Write(const QImage& image, const QString& path, const char* format) {
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        std::fprintf(stderr, "driftmere_artgen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// Writes bytes to a new file at path, making its folder; bytes empty means they could not be
// made, for the reason in error.
bool WriteBytes(const QByteArray& bytes, const QString& path, const QString& error) {
    QString reason = error;
    if (!bytes.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath())) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            if (file.error() == QFile::NoError) return true;
        }
        reason = file.errorString();
    }
    std::fprintf(stderr, "driftmere_artgen: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(reason));
    return false;
}

// Takes "option VALUE" out of args and returns VALUE; empty when the option is not there.
QString TakeOption(QStringList* args, const QString& option) {
    const qsizetype at = args->indexOf(option);
    if (at <= 0 || at + 1 >= args->size()) return {};
    const QString value = args->takeAt(at + 1);
    args->removeAt(at);
    return value;
}

}  // namespace
}  // namespace artgen

int main(int argc, char** argv) {
    // Text must come out the same on every run and machine, whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString themeDir = artgen::TakeOption(&args, QStringLiteral("--icon-theme"));
    const QString windowsIcon = artgen::TakeOption(&args, QStringLiteral("--windows-icon"));
    if (args.size() < 2 || args.size() > 3 || args.contains(QStringLiteral("--icon-theme")) ||
        args.contains(QStringLiteral("--windows-icon"))) {
        std::fprintf(stderr,
                     "usage: driftmere_artgen OUTPUT_DIR [CONTACT_SHEET.png] "
                     "[--icon-theme THEME_DIR] [--windows-icon FILE.ico]\n");
        return 2;
    }
    using namespace artgen;
    Fonts fonts;
    QString error;
    if (!LoadFonts(&fonts, &error)) {
        std::fprintf(stderr, "driftmere_artgen: %s\n", qPrintable(error));
        return 1;
    }

    const QList<Output> outputs{
        {QStringLiteral("ground0.png"), DrawTemplatePicture(fonts)},
        {QStringLiteral("ground1.png"), ToIndexed(DrawFiguresPicture())},
        {QStringLiteral("ground2.png"), ToIndexed(DrawHintPicture(fonts))},
        {QStringLiteral("monitor16.png"), DrawMonitor16()},
        {QStringLiteral("program256.png"), DrawProgramIcon256()},
        {QStringLiteral("settings256.png"), DrawSettingsIcon256()},
        {QStringLiteral("hand.png"), DrawHandCursor()},
    };
    const QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "driftmere_artgen: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const Output& out : outputs) {
        if (!Write(out.image, dir.filePath(out.name), "png")) return 1;
    }
    // The template the user edits is a plain 24-bit picture, so any colour can be painted in.
    if (!Write(outputs[0].image.convertToFormat(QImage::Format_RGB32),
               dir.filePath(QStringLiteral("snowtemp.bmp")), "bmp")) {
        return 1;
    }
    QList<QImage> themeIcons;
    for (int size : ThemeIconSizes()) themeIcons << DrawThemeIcon(size);
    if (!themeDir.isEmpty()) {
        for (const QImage& icon : themeIcons) {
            const QString apps = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(icon.width());
            if (!QDir().mkpath(apps)) {
                std::fprintf(stderr, "driftmere_artgen: cannot create %s\n", qPrintable(apps));
                return 1;
            }
            if (!Write(icon, apps + QStringLiteral("/" DRIFTMERE_APP_ID ".png"), "png")) return 1;
        }
    }
    if (!windowsIcon.isEmpty()) {
        QList<QImage> images;
        for (int size : WindowsIconSizes()) images << DrawThemeIcon(size);
        if (!WriteBytes(WindowsIcon(images, &error), windowsIcon, error)) return 1;
    }
    if (args.size() == 3 && !Write(ContactSheet(outputs, themeIcons, fonts), args[2], "png")) {
        return 1;
    }
    return 0;
}
