#pragma once

#include <QFont>

// The designed fonts, asked for by name. Where a machine lacks them, Qt substitutes CJK faces
// from the distribution's font packages.
void InstallFontSubstitutions();
// The main window's font: the greeting lines.
QFont GreetingFont();
// The menu labels' font.
QFont MenuFont();
// The settings dialog's font: the dialog font of the Simplified Chinese systems its texts are
// written for, "宋体" at 9 points, whose lines lie 12 pixels apart there (the same Song face as
// the menu, not bold).
QFont DialogFont();
