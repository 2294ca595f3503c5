#pragma once

#include <QString>

// Starting the layer over the desktop (the program with --desktop) when the current user logs
// in. On Linux an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<id>.desktop (~/.config when
// XDG_CONFIG_HOME is unset); on Windows a value in the user's Run key. The program started is
// this very program file (QCoreApplication::applicationFilePath()).

// Whether the user's desktop starts the layer at log-in: the entry is there and not switched off.
bool StartsWithDesktop();

// Has the desktop start the layer at log-in (on) or no longer (off). Turning it off where it is
// not on succeeds. On failure, false, with the system's description of what went wrong in
// *failure, ready to follow "错误：" in a report; nothing is left half written.
bool SetStartWithDesktop(bool on, QString* failure);
