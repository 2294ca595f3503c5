// The window icons (a grey computer monitor) and the hand pointer, 32 x 32 each.
#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "artgen.h"

namespace artgen {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kDarkGrey(128, 128, 128);
const QColor kGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);

// The screen of the monitor, inside its bezel.
const QRect kScreen(7, 7, 18, 12);

QImage Blank() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Pixel-exact rectangles: x, y, width, height.
void Box(QPainter& p, int x, int y, int w, int h, const QColor& colour) {
    p.fillRect(QRect(x, y, w, h), colour);
}

// A raised grey panel with a black outline: light along the top and left, shadowed along the
// bottom and right.
void Panel(QPainter& p, const QRect& r, const QColor& face, const QColor& light,
           const QColor& shadow) {
    Box(p, r.x(), r.y(), r.width(), r.height(), kBlack);
    Box(p, r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2, shadow);
    Box(p, r.x() + 1, r.y() + 1, r.width() - 3, r.height() - 3, light);
    Box(p, r.x() + 2, r.y() + 2, r.width() - 4, r.height() - 4, face);
}

// The monitor in the 16 standard colours, drawn pixel by pixel: a grey case, a sunken bezel
// around the screen, a green power light, and a stand.
void DrawCase16(QPainter& p) {
    // The stand: a neck and a wide foot.
    Panel(p, QRect(12, 24, 8, 4), kGrey, kWhite, kDarkGrey);
    Panel(p, QRect(6, 27, 20, 4), kGrey, kWhite, kDarkGrey);
    // The case.
    Panel(p, QRect(2, 2, 28, 24), kGrey, kWhite, kDarkGrey);
    // The bezel is sunken: shadow above and left, light below and right.
    Box(p, kScreen.x() - 2, kScreen.y() - 2, kScreen.width() + 4, kScreen.height() + 4, kWhite);
    Box(p, kScreen.x() - 2, kScreen.y() - 2, kScreen.width() + 3, kScreen.height() + 3, kDarkGrey);
    Box(p, kScreen.x() - 1, kScreen.y() - 1, kScreen.width() + 2, kScreen.height() + 2, kBlack);
    // The power light and two buttons under the screen.
    Box(p, 24, 22, 2, 1, QColor(0, 255, 0));
    Box(p, 6, 22, 3, 1, kDarkGrey);
    Box(p, 10, 22, 3, 1, kDarkGrey);
}

// The monitor for the 256-colour images: the same shape with smooth shading.
void DrawCase256(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    auto shaded = [&](const QRectF& r, qreal radius, const QColor& top, const QColor& bottom) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(QPen(QColor(40, 40, 44), 1));
        p.drawRoundedRect(r, radius, radius);
    };
    shaded(QRectF(12.5, 23.5, 7, 4), 0.5, QColor(200, 200, 206), QColor(110, 110, 118));
    shaded(QRectF(6.5, 27.5, 19, 3), 1.2, QColor(226, 226, 232), QColor(120, 120, 128));
    shaded(QRectF(2.5, 2.5, 27, 23), 2.2, QColor(236, 236, 240), QColor(132, 132, 140));
    // A soft highlight along the top edge of the case.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(4.5, 3.5), QPointF(27.5, 3.5));
    // The sunken bezel.
    QLinearGradient bezel(QPointF(5, 5), QPointF(27, 21));
    bezel.setColorAt(0, QColor(96, 96, 104));
    bezel.setColorAt(1, QColor(226, 226, 232));
    p.setBrush(bezel);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(kScreen).adjusted(-2, -2, 2, 2));
    p.setBrush(QColor(20, 20, 28));
    p.drawRect(QRectF(kScreen).adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    Box(p, 24, 22, 2, 1, QColor(60, 230, 90));
    Box(p, 6, 22, 3, 1, QColor(150, 150, 158));
    Box(p, 10, 22, 3, 1, QColor(150, 150, 158));
}

}  // namespace

QImage DrawMonitor16() {
    QImage image = Blank();
    QPainter p(&image);
    DrawCase16(p);
    Box(p, kScreen.x(), kScreen.y(), kScreen.width(), kScreen.height(), kWhite);
    p.end();
    // Sixteen colours in all: the transparent one and fifteen of the standard colours (all but
    // the magenta the picture never uses).
    QList<QRgb> colours = StandardPalette16();
    colours.removeAll(qRgb(255, 0, 255));
    return ToIndexedWithTransparency(image, colours, 16);
}

QImage DrawProgramIcon256() {
    QImage image = Blank();
    QPainter p(&image);
    DrawCase256(p);
    p.setClipRect(kScreen);
    p.fillRect(kScreen, QColor(24, 28, 48));
    // A colour wheel: every hue around the circle, fading to white in the middle.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = QRectF(kScreen).center();
    QConicalGradient hues(centre, 90);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawEllipse(centre, 5.6, 5.6);
    QRadialGradient white(centre, 5.6);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(centre, 5.6, 5.6);
    p.end();
    return ToIndexedWithTransparency(image, {}, 256);
}

QImage DrawSettingsIcon256() {
    QImage image = Blank();
    QPainter p(&image);
    DrawCase256(p);
    p.setClipRect(kScreen);
    // A sunburst: rays of many colours fanning out from a small sun low in the screen.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(QRectF(kScreen).center().x(), kScreen.bottom() - 2.5);
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        QPainterPath ray;
        const qreal a0 = qDegreesToRadians(i * 360.0 / rays);
        const qreal a1 = qDegreesToRadians((i + 0.5) * 360.0 / rays);
        ray.moveTo(centre);
        ray.lineTo(centre + 30 * QPointF(std::cos(a0), -std::sin(a0)));
        ray.lineTo(centre + 30 * QPointF(std::cos(a1), -std::sin(a1)));
        ray.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((i * 360 / rays) % 360, 230, 255));
        p.drawPath(ray);
        QPainterPath gap;
        const qreal a2 = qDegreesToRadians((i + 1) * 360.0 / rays);
        gap.moveTo(centre);
        gap.lineTo(centre + 30 * QPointF(std::cos(a1), -std::sin(a1)));
        gap.lineTo(centre + 30 * QPointF(std::cos(a2), -std::sin(a2)));
        gap.closeSubpath();
        p.setBrush(QColor::fromHsv((i * 360 / rays + 15) % 360, 120, 255));
        p.drawPath(gap);
    }
    QRadialGradient sun(centre, 4);
    sun.setColorAt(0, QColor(255, 255, 230));
    sun.setColorAt(0.6, QColor(255, 230, 60));
    sun.setColorAt(1, QColor(255, 170, 20));
    p.setBrush(sun);
    p.setPen(QPen(QColor(255, 140, 0), 0.8));
    p.drawEllipse(centre, 3.6, 3.6);
    p.end();
    return ToIndexedWithTransparency(image, {}, 256);
}

QImage DrawHandCursor() {
    // X is the black outline, o the white hand, . transparent. The fingertip's top is (12, 9).
    static const char* const rows[] = {
        "...........XXX..................",  // 9
        "..........XoooX.................",  // 10
        "..........XoooX.................",  // 11
        "..........XoooX.................",  // 12
        "..........XoooX.................",  // 13
        "..........XoooX.................",  // 14
        "..........XoooXXXX..............",  // 15
        "..........XoooXoooXXXX..........",  // 16
        "..........XoooXoooXoooXXX.......",  // 17
        "..........XoooXoooXoooXooX......",  // 18
        ".....XXX..XoooXoooXoooXooX......",  // 19
        "....XoooX.XoooXoooXoooXooX......",  // 20
        "....XooooXXoooXoooXoooXooX......",  // 21
        ".....XooooXooooooooooooooX......",  // 22
        ".....XoooooooooooooooooooX......",  // 23
        "......XooooooooooooooooooX......",  // 24
        ".......XoooooooooooooooooX......",  // 25
        "........XooooooooooooooooX......",  // 26
        "........XoooooooooooooooX.......",  // 27
        ".........XoooooooooooooX........",  // 28
        ".........XoooooooooooooX........",  // 29
        ".........XXXXXXXXXXXXXXX........",  // 30
    };
    const int firstRow = 9;
    QImage image = Blank();
    for (int r = 0; r < int(std::size(rows)); ++r) {
        for (int x = 0; x < 32; ++x) {
            const char c = rows[r][x];
            if (c == 'X') image.setPixel(x, firstRow + r, qRgb(0, 0, 0));
            if (c == 'o') image.setPixel(x, firstRow + r, qRgb(255, 255, 255));
        }
    }
    return ToIndexedWithTransparency(image, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 3);
}

}  // namespace artgen
