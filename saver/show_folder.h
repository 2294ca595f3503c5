#pragma once

#include <QString>

// The folder of the show whose files the screensaver reads (config.ini, snowtemp.bmp): the
// folder the screensaver's own file lies in, through any link to it (the package links
// /usr/libexec/xscreensaver/driftmere-saver to /usr/lib/driftmere); on Windows, where an installed
// screensaver lies in the system folder, the installed show's folder when its own folder holds no
// copy of the show (show_folder_posix.cpp, show_folder_windows.cpp).
QString ShowFolder();
