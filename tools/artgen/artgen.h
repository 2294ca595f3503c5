#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

// The artwork generator: draws the ground pictures, the window icons and the hand pointer.
namespace artgen {

// The fonts the artwork's Chinese text is drawn with, loaded from their files so that the result
// does not depend on which font the system would pick.
struct Fonts {
    QString sans;  // WenQuanYi Zen Hei
};
// Loads the font files; false when one of them cannot be loaded.
bool LoadFonts(Fonts* fonts, QString* error);

// The template ground picture: exactly black and pale yellow.
QImage DrawTemplatePicture(const Fonts& fonts);
// The ground picture with the nine dress-up figures, in full colour.
QImage DrawFiguresPicture();
// The ground picture with the drawing hint, grass, leaves and stars, in full colour.
QImage DrawHintPicture(const Fonts& fonts);

// The grey monitor with a white screen in the 16 standard colours (transparent outside).
QImage DrawMonitor16();
// The monitor with a colour wheel on its screen, 256 colours at most.
QImage DrawProgramIcon256();
// The monitor with a multicoloured sunburst on its screen, 256 colours at most.
QImage DrawSettingsIcon256();
// The hand pointer: white hand, black outline, index finger up, transparent around it.
QImage DrawHandCursor();

// The sizes of the program's icon in the desktop's icon theme, smallest first.
QList<int> ThemeIconSizes();
// The program's icon for the icon theme at size x size pixels: the monitor with the colour wheel,
// drawn afresh for the size, in full colour with soft edges.
QImage DrawThemeIcon(int size);

// The sizes of the program's icon for Windows, smallest first.
QList<int> WindowsIconSizes();
// An .ico file holding the square images, in their order; empty, with the reason in error, when
// an image cannot be stored.
QByteArray WindowsIcon(const QList<QImage>& images, QString* error);

// Reduces a full-colour picture on black to at most 256 colours. Black stays exactly
// RGB(0, 0, 0); the palette comes from a median cut of the picture's own colours, so the same
// picture always gives the same palette and pixels.
QImage ToIndexed(const QImage& picture, int maxColours = 256);
// Reduces an image with transparency to an indexed image whose index 0 is fully transparent;
// pixels with alpha below one half become transparent, the others opaque.
QImage ToIndexedWithTransparency(const QImage& image, const QList<QRgb>& fixedPalette,
                                 int maxColours);
// The 16 standard colours of a 16-colour display.
QList<QRgb> StandardPalette16();

}  // namespace artgen
