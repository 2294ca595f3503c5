#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// How the screensaver was asked to run, read from its command line. Nothing here opens a window:
// the two readers are plain functions of the arguments, so every form is tested without a display.
namespace saver_args {

// The X11 hack, as xscreensaver and its settings start it. Each option may also come with two
// dashes (--root), as xscreensaver 6 gives them.
struct Hack {
    enum class Mode {
        Root,      // -root: into $XSCREENSAVER_WINDOW when it is set, else into the root window
        WindowId,  // -window-id ID: into that window
        Window,    // -window: a window of its own, for trying it out
        Invalid,   // anything else: error says why
    };
    Mode mode = Mode::Invalid;
    // The window to draw into (Root with $XSCREENSAVER_WINDOW, WindowId); 0 for the root window.
    uint64_t window = 0;
    QString error;
};
// args: the arguments after the program's name. screensaverWindow: $XSCREENSAVER_WINDOW, read as
// C's strtol reads it with base 0 (decimal, 0x hexadecimal, leading 0 octal); empty when unset.
Hack ReadHack(const QStringList& args, const QString& screensaverWindow);

// The Windows screensaver (.scr), as Windows starts it: /s, /p <hwnd>, /p:<hwnd>, /c, /c:<hwnd>,
// nothing, /a; '-' in place of '/', letters in either case.
struct Scr {
    enum class Mode {
        Run,       // /s: full screen over every screen
        Preview,   // /p: a child of the given window
        Settings,  // /c or nothing: the settings dialog, owned by the given window if any
        Password,  // /a: old Windows' password change; ends at once
        Invalid,   // anything else: error says why
    };
    Mode mode = Mode::Invalid;
    // The given window's handle (Preview, Settings with a handle); 0 when none.
    uint64_t window = 0;
    QString error;
};
Scr ReadScr(const QStringList& args);

}  // namespace saver_args
