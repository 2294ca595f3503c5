// The program's icon for the desktop's icon theme: the grey monitor with the colour wheel on its
// screen, drawn afresh at every size. From 32 pixels up it is drawn as shapes on a 32-unit grid
// whose edges fall on whole pixels, with detail that grows with the size; at 16 pixels it is
// set pixel by pixel, so nothing in it is blurred.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

#include "artgen.h"

namespace artgen {
namespace {

const QColor kOutline(40, 40, 44);
const QColor kCaseLight(236, 236, 240);
const QColor kCaseDark(132, 132, 140);
const QColor kBezelDark(96, 96, 104);
const QColor kBezelLight(226, 226, 232);
const QColor kScreenEdge(20, 20, 28);
const QColor kScreenFace(24, 28, 48);
const QColor kButton(150, 150, 158);
const QColor kPowerLight(60, 230, 90);

QColor Mix(const QColor& a, const QColor& b, qreal t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The colour wheel at a point: the hue goes round the centre anticlockwise from red at the top,
// the colour fades to white towards the centre. distance is 0 at the centre and 1 on the rim.
QColor WheelColour(qreal dx, qreal dy, qreal distance) {
    qreal degrees = qRadiansToDegrees(std::atan2(-dx, -dy));
    if (degrees < 0) degrees += 360;
    return QColor::fromHsvF(float(degrees / 360.0), float(std::clamp(distance, 0.0, 1.0)), 1.0f);
}

// Draws on an image of size x size pixels in units of the 32-unit grid of the small icons.
class Grid {
  public:
    Grid(QPainter& p, int size) : p_(p), scale_(size / 32.0) {}

    // A rectangle of grid units whose edges are moved to the nearest whole pixels.
    QRectF Snap(qreal x, qreal y, qreal w, qreal h) const {
        const qreal left = std::round(x * scale_);
        const qreal top = std::round(y * scale_);
        return QRectF(left, top, std::round((x + w) * scale_) - left,
                      std::round((y + h) * scale_) - top);
    }
    qreal Px(qreal units) const { return units * scale_; }
    // A line width that is a whole number of pixels, at least one.
    qreal Line(qreal units) const { return std::max<qreal>(1, std::round(units * scale_)); }

    // A rounded body with a dark outline and a face shaded from light (top left) to dark
    // (bottom right).
    void Body(const QRectF& outer, qreal radiusUnits, qreal outline, const QColor& light,
              const QColor& dark) {
        const qreal radius = Px(radiusUnits);
        p_.setPen(Qt::NoPen);
        p_.setBrush(kOutline);
        p_.drawRoundedRect(outer, radius, radius);
        const QRectF face = outer.adjusted(outline, outline, -outline, -outline);
        QLinearGradient shade(face.topLeft(), face.bottomRight());
        shade.setColorAt(0, light);
        shade.setColorAt(1, dark);
        p_.setBrush(shade);
        const qreal inner = std::max<qreal>(0, radius - outline);
        p_.drawRoundedRect(face, inner, inner);
    }

    // A bright rim along the top of a face, fading out towards its ends.
    void Highlight(const QRectF& face, qreal thickness, int alpha) {
        QLinearGradient fade(face.topLeft(), face.topRight());
        fade.setColorAt(0, QColor(255, 255, 255, 0));
        fade.setColorAt(0.12, QColor(255, 255, 255, alpha));
        fade.setColorAt(0.88, QColor(255, 255, 255, alpha));
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        p_.setPen(Qt::NoPen);
        p_.setBrush(fade);
        p_.drawRect(QRectF(face.left(), face.top(), face.width(), thickness));
    }

  private:
    QPainter& p_;
    qreal scale_;
};

// The icon from 32 pixels up.
QImage DrawLarge(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    Grid g(p, size);
    const qreal outline = g.Line(size >= 128 ? 0.75 : 1);
    const bool detailed = size >= 64;

    // A soft shadow under the foot, where there is room for one.
    if (detailed) {
        const QRectF shadow = g.Snap(4, 29.6, 24, 2.4);
        QRadialGradient soft(shadow.center(), shadow.width() / 2);
        soft.setColorAt(0, QColor(0, 0, 0, 70));
        soft.setColorAt(1, QColor(0, 0, 0, 0));
        p.save();
        p.translate(shadow.center());
        p.scale(1, shadow.height() / shadow.width());
        p.translate(-shadow.center());
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        p.drawEllipse(shadow.center(), shadow.width() / 2, shadow.width() / 2);
        p.restore();
    }

    // The stand: a neck and a wide foot.
    g.Body(g.Snap(12, 23, 8, 5), 0.5, outline, QColor(200, 200, 206), QColor(110, 110, 118));
    const QRectF foot = g.Snap(6, 27, 20, 4);
    g.Body(foot, 1.6, outline, QColor(226, 226, 232), QColor(120, 120, 128));
    if (detailed) {
        g.Highlight(foot.adjusted(outline, outline, -outline, 0), outline, 170);
    }

    // The case.
    const QRectF body = g.Snap(2, 2, 28, 24);
    g.Body(body, 2.7, outline, kCaseLight, kCaseDark);
    const QRectF face = body.adjusted(outline, outline, -outline, -outline);
    g.Highlight(face.adjusted(g.Px(1), 0, -g.Px(1), 0), outline, 200);
    if (detailed) {
        // A darker rim along the bottom of the case, where it turns away from the light.
        QLinearGradient rim(QPointF(0, face.bottom() - g.Px(1.2)), QPointF(0, face.bottom()));
        rim.setColorAt(0, QColor(0, 0, 0, 0));
        rim.setColorAt(1, QColor(0, 0, 0, 40));
        p.setBrush(rim);
        const qreal r = std::max<qreal>(0, g.Px(2.7) - outline);
        p.drawRoundedRect(face, r, r);
    }

    // The sunken bezel: shadowed at the top left, lit at the bottom right.
    const QRectF bezel = g.Snap(5, 5, 22, 16);
    QLinearGradient sunken(bezel.topLeft(), bezel.bottomRight());
    sunken.setColorAt(0, kBezelDark);
    sunken.setColorAt(1, kBezelLight);
    p.setPen(Qt::NoPen);
    p.setBrush(sunken);
    const qreal bezelRadius = detailed ? g.Px(0.8) : 0;
    p.drawRoundedRect(bezel, bezelRadius, bezelRadius);
    p.setBrush(kScreenEdge);
    const QRectF glassEdge = g.Snap(6, 6, 20, 14);
    p.drawRoundedRect(glassEdge, bezelRadius * 0.6, bezelRadius * 0.6);

    // The screen with the colour wheel.
    const QRectF screen = g.Snap(7, 7, 18, 12);
    p.save();
    p.setClipRect(screen);
    if (detailed) {
        // The glass glows a little around the wheel.
        QRadialGradient glow(screen.center(), screen.width() * 0.6);
        glow.setColorAt(0, QColor(44, 52, 88));
        glow.setColorAt(1, kScreenFace);
        p.fillRect(screen, glow);
    } else {
        p.fillRect(screen, kScreenFace);
    }
    const QPointF centre = screen.center();
    const qreal radius = g.Px(5.6);
    QConicalGradient hues(centre, 90);
    for (int i = 0; i <= 12; ++i) {
        hues.setColorAt(i / 12.0, QColor::fromHsv((i * 30) % 360, 255, 255));
    }
    p.setBrush(hues);
    p.drawEllipse(centre, radius, radius);
    QRadialGradient white(centre, radius);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(centre, radius, radius);
    if (detailed) {
        // A thin dark ring sets the wheel off the glass, and a faint reflection crosses the
        // glass from the top left.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 90), g.Px(0.12)));
        p.drawEllipse(centre, radius, radius);
        p.setPen(Qt::NoPen);
        QPainterPath glare;
        glare.moveTo(screen.topLeft());
        glare.lineTo(screen.left() + screen.width() * 0.55, screen.top());
        glare.lineTo(screen.left() + screen.width() * 0.25, screen.bottom());
        glare.lineTo(screen.left(), screen.bottom());
        glare.closeSubpath();
        // The reflection fades out before its edge, so no line crosses the wheel.
        QLinearGradient sheen(screen.topLeft(),
                              QPointF(screen.left() + screen.width() * 0.4, screen.center().y()));
        sheen.setColorAt(0, QColor(255, 255, 255, 40));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(sheen);
        p.drawPath(glare);
    }
    p.restore();

    // Two buttons and the power light under the screen.
    p.setPen(Qt::NoPen);
    const qreal knob = detailed ? g.Px(0.5) : 0;
    for (qreal x : {6.0, 10.0}) {
        const QRectF button = g.Snap(x, 22, 3, 1);
        if (detailed) {
            QLinearGradient pressed(button.topLeft(), button.bottomLeft());
            pressed.setColorAt(0, kButton.darker(130));
            pressed.setColorAt(1, kButton.lighter(115));
            p.setBrush(pressed);
        } else {
            p.setBrush(kButton);
        }
        p.drawRoundedRect(button, knob, knob);
    }
    const QRectF light = g.Snap(24, 22, 2, 1);
    if (detailed) {
        QRadialGradient halo(light.center(), light.width() * 1.4);
        halo.setColorAt(0, QColor(60, 230, 90, 110));
        halo.setColorAt(1, QColor(60, 230, 90, 0));
        p.setBrush(halo);
        p.drawEllipse(light.center(), light.width() * 1.4, light.width() * 1.4);
        QRadialGradient lit(light.center() - QPointF(0, light.height() * 0.2), light.width() / 2);
        lit.setColorAt(0, kPowerLight.lighter(150));
        lit.setColorAt(1, kPowerLight);
        p.setBrush(lit);
    } else {
        p.setBrush(kPowerLight);
    }
    p.drawRoundedRect(light, knob, knob);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The icon at 16 pixels: every pixel set on its own. Letters pick the part: X outline, H the
// case's lit top, C the case, D and L the bezel's shadowed and lit sides, S the screen, B a
// button, G the power light, N the neck, F the foot, F's outline below it.
QImage DrawSmall() {
    static const char* const rows[16] = {
        "................",  //
        "..XXXXXXXXXXXX..",  //
        ".XHHHHHHHHHHHHX.",  //
        ".XCDDDDDDDDDDCX.",  //
        ".XCDSSSSSSSSLCX.",  //
        ".XCDSSSSSSSSLCX.",  //
        ".XCDSSSSSSSSLCX.",  //
        ".XCDSSSSSSSSLCX.",  //
        ".XCDSSSSSSSSLCX.",  //
        ".XCLLLLLLLLLLCX.",  //
        ".XCBBCBBCCCGGCX.",  //
        "..XXXXXXXXXXXX..",  //
        "......XNNX......",  //
        "...XFFFFFFFFX...",  //
        "....XXXXXXXX....",  //
        "................",  //
    };
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The wheel's centre lies between the screen's two middle columns, on its middle row; its
    // rows are 2, 4, 4, 4 and 2 pixels wide, with dark screen on either side.
    const QPointF centre(8.0, 6.5);
    const qreal radius = 2.4;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The case is shaded along its diagonal, as the large icons are.
            const qreal along = (x + y - 3) / 22.0;
            QColor colour;
            switch (rows[y][x]) {
                case 'X':
                    colour = kOutline;
                    break;
                case 'H':
                    colour = Mix(kCaseLight, Qt::white, 0.6);
                    break;
                case 'C':
                    colour = Mix(kCaseLight, kCaseDark, along);
                    break;
                case 'D':
                    colour = kBezelDark;
                    break;
                case 'L':
                    colour = kBezelLight;
                    break;
                case 'B':
                    colour = kButton.darker(115);
                    break;
                case 'G':
                    colour = kPowerLight;
                    break;
                case 'N':
                    colour = QColor(170, 170, 176);
                    break;
                case 'F':
                    colour = Mix(QColor(226, 226, 232), QColor(150, 150, 158), (x - 4) / 9.0);
                    break;
                case 'S': {
                    const qreal dx = x + 0.5 - centre.x();
                    const qreal dy = y + 0.5 - centre.y();
                    const qreal distance = std::hypot(dx, dy);
                    // Few pixels: the colours are pushed a little towards full strength.
                    colour = distance <= radius ? WheelColour(dx, dy, 1.25 * distance / radius)
                                                : kScreenFace;
                    break;
                }
                default:
                    continue;
            }
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

}  // namespace

QList<int> ThemeIconSizes() {
    return {16, 32, 48, 64, 128, 256};
}

QImage DrawThemeIcon(int size) {
    return size <= 16 ? DrawSmall() : DrawLarge(size);
}

}  // namespace artgen
