#pragma once

#include <QFont>

// The designed fonts, asked for by name. Where a machine lacks them, Qt substitutes CJK faces
// from the distribution's font packages.
void InstallFontSubstitutions();
// The main window's font: the greeting lines.
QFont GreetingFont();
// The menu labels' font.
QFont MenuFont();
