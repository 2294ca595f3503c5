#include "saver/saver_args.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace saver_args {
namespace {

// A window id as C's strtol reads it with base 0: blanks, a sign, then decimal, 0x hexadecimal
// or 0 octal digits; whatever follows the digits is left, as strtol leaves it. 0 when no window
// is named: no digits, zero, a negative number or one beyond X's 32-bit ids.
uint64_t ReadWindowId(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* start = bytes.constData();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 0);
    if (end == start || errno == ERANGE || value <= 0 ||
        value > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    return static_cast<uint64_t>(value);
}

const QString kHackUsage =
    QStringLiteral("用法：driftmere-saver -root | -window-id 窗口号 | -window");

Hack HackError(const QString& why) {
    Hack hack;
    hack.error = why + u'\n' + kHackUsage;
    return hack;
}

}  // namespace

Hack ReadHack(const QStringList& args, const QString& screensaverWindow) {
    if (args.isEmpty()) {
        return HackError(QStringLiteral("没有给出要绘制的窗口。"));
    }
    // xscreensaver 6 gives the options with two dashes ("--root"); older ones and users with one.
    QString option = args.first();
    if (option.startsWith(QLatin1String("--"))) {
        option.remove(0, 1);
    }
    Hack hack;
    if (option == QLatin1String("-root") && args.size() == 1) {
        hack.mode = Hack::Mode::Root;
        if (!screensaverWindow.isEmpty()) {
            hack.window = ReadWindowId(screensaverWindow);
            if (hack.window == 0) {
                return HackError(QStringLiteral("XSCREENSAVER_WINDOW 不是窗口号：") +
                                 screensaverWindow);
            }
        }
        return hack;
    }
    if (option == QLatin1String("-window-id") && args.size() == 2) {
        hack.mode = Hack::Mode::WindowId;
        hack.window = ReadWindowId(args.at(1));
        if (hack.window == 0) {
            return HackError(QStringLiteral("不是窗口号：") + args.at(1));
        }
        return hack;
    }
    if (option == QLatin1String("-window") && args.size() == 1) {
        hack.mode = Hack::Mode::Window;
        return hack;
    }
    return HackError(QStringLiteral("无法识别的参数：") + args.join(u' '));
}

namespace {

const QString kScrUsage =
    QStringLiteral("可用的参数：/s 运行屏幕保护程序；/p 窗口句柄 预览；/c 设置。");

Scr ScrError(const QStringList& args) {
    Scr scr;
    scr.error = QStringLiteral("无法识别的参数：") + args.join(u' ') + u'\n' + kScrUsage;
    return scr;
}

// A window handle in decimal, as Windows gives it; 0 when the text is none.
uint64_t ReadHandle(const QString& text) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    return ok && !text.startsWith(u'+') ? value : 0;
}

}  // namespace

Scr ReadScr(const QStringList& args) {
    Scr scr;
    if (args.isEmpty()) {
        scr.mode = Scr::Mode::Settings;
        return scr;
    }
    const QString first = args.first();
    if (first.size() < 2 || (first[0] != u'/' && first[0] != u'-')) {
        return ScrError(args);
    }
    const QChar letter = first[1].toLower();
    // The handle follows a colon in the same argument, or comes as the next argument.
    QString handle;
    bool hasHandle = false;
    if (first.size() > 2) {
        if (first[2] != u':') {
            return ScrError(args);
        }
        handle = first.mid(3);
        hasHandle = true;
        if (args.size() > 1) {
            return ScrError(args);
        }
    } else if (args.size() == 2) {
        handle = args.at(1);
        hasHandle = true;
    } else if (args.size() > 2) {
        return ScrError(args);
    }

    if (letter == u's' || letter == u'a') {
        if (hasHandle && letter == u's') {
            return ScrError(args);
        }
        // Old Windows passes /a with the handle of its dialog; it is not needed to end.
        scr.mode = letter == u's' ? Scr::Mode::Run : Scr::Mode::Password;
        return scr;
    }
    if (letter == u'p' || letter == u'c') {
        if (hasHandle) {
            scr.window = ReadHandle(handle);
            if (scr.window == 0) {
                return ScrError(args);
            }
        } else if (letter == u'p') {
            // A preview needs the window to draw in.
            return ScrError(args);
        }
        scr.mode = letter == u'p' ? Scr::Mode::Preview : Scr::Mode::Settings;
        return scr;
    }
    return ScrError(args);
}

}  // namespace saver_args
