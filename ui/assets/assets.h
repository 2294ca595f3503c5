#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QList>

// The program's built-in artwork, compiled in as resources.
namespace assets {
// Ground picture 0 (the template), 1 (the figures) or 2 (the drawing hint); a null image for any
// other index.
QImage GroundPicture(int index);
// The window icon of the main window and of the settings dialog (a 16-colour and a 256-colour
// image each, 32 x 32).
QIcon ProgramIcon();
QIcon SettingsIcon();
// The hand pointer over the menu labels: 32 x 32, hot spot at the fingertip (12, 9).
QCursor HandCursor();
// The two images of each window icon, 32 x 32: first the 16-colour image, then the 256-colour
// one. The icons above show the 256-colour image, or the 16-colour one on a screen of 16 colours
// or fewer.
QList<QImage> ProgramIconImages();
QList<QImage> SettingsIconImages();
}  // namespace assets
