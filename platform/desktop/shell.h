#pragma once

#include <QString>

// The desktop's "open" for addresses and folders: each is handed to the program the user's
// desktop has for it (the web browser, the file browser), which is started without waiting.
// Nothing is run from the text itself, so no character in it can mean anything but part of the
// address or of the file name. Returns whether the desktop took it.
bool OpenUrl(const QString& address);
bool OpenFolder(const QString& path);
