// Ground picture 2: the drawing hint in bright words among grass, maple leaves and stars.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <random>

#include "artgen.h"

namespace artgen {
namespace {

// A seeded source of numbers that gives the same sequence everywhere.
class Dice {
  public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // A number in [lo, hi).
    qreal Uniform(qreal lo, qreal hi) {
        return lo + (hi - lo) * (engine_() / (qreal(std::mt19937::max()) + 1));
    }

  private:
    std::mt19937 engine_;
};

// One blade of grass rising from its root and bending towards lean.
QPainterPath Blade(QPointF root, qreal height, qreal width, qreal lean) {
    const QPointF tip = root + QPointF(lean, -height);
    QPainterPath blade;
    blade.moveTo(root + QPointF(-width / 2, 0));
    blade.quadTo(root + QPointF(-width / 2 + lean * 0.2, -height * 0.6), tip);
    blade.quadTo(root + QPointF(width / 2 + lean * 0.3, -height * 0.55),
                 root + QPointF(width / 2, 0));
    blade.closeSubpath();
    return blade;
}

// A maple leaf of the given size (tip to stem), turned by angle degrees.
void MapleLeaf(QPainter& p, QPointF centre, qreal size, qreal angle, const QColor& colour) {
    static const qreal half[][2] = {
        {0, -1.0},     {0.16, -0.62}, {0.34, -0.72}, {0.26, -0.28}, {0.74, -0.6},
        {0.62, -0.32}, {0.94, -0.22}, {0.56, 0.08},  {0.72, 0.3},   {0.3, 0.28},
        {0.1, 0.46},   {0.05, 0.46},  {0.04, 0.98},
    };
    QPolygonF outline;
    for (const auto& pt : half) outline << QPointF(pt[0], pt[1]);
    for (int i = int(std::size(half)) - 1; i >= 1; --i) outline << QPointF(-half[i][0], half[i][1]);
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.scale(size / 2, size / 2);
    QPainterPath leaf;
    leaf.addPolygon(outline);
    leaf.closeSubpath();
    QLinearGradient g(QPointF(-0.8, -0.8), QPointF(0.8, 0.8));
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour.darker(120));
    p.setBrush(g);
    p.setPen(
        QPen(colour.darker(145), 1.0 / (size / 2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(leaf);
    // The veins run from the stem to the three main points.
    QPainterPath veins;
    for (QPointF to : {QPointF(0, -0.85), QPointF(0.66, -0.5), QPointF(-0.66, -0.5),
                       QPointF(0.62, 0.24), QPointF(-0.62, 0.24)}) {
        veins.moveTo(0, 0.42);
        veins.lineTo(to);
    }
    p.setPen(QPen(colour.darker(140), 0.7 / (size / 2), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(veins);
    p.restore();
}

void Star(QPainter& p, QPointF centre, qreal radius, qreal angle) {
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? radius : radius * 0.42;
        const qreal a = qDegreesToRadians(angle - 90 + i * 36.0);
        points << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    QRadialGradient g(centre, radius);
    g.setColorAt(0, QColor(255, 252, 200));
    g.setColorAt(0.5, QColor(255, 226, 60));
    g.setColorAt(1, QColor(250, 190, 20));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 236, 120), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(points);
}

struct Word {
    QString text;
    QColor colour;
};

// Draws a line of words centred on centreX with its baseline at baseline: each word filled in
// its own bright colour, lighter at the top, inside a white rim.
void Words(QPainter& p, const QList<Word>& words, const QFont& font, qreal centreX, qreal baseline,
           qreal gap) {
    const QFontMetricsF metrics(font);
    qreal width = 0;
    for (const Word& w : words) width += metrics.horizontalAdvance(w.text);
    width += gap * (words.size() - 1);
    qreal x = centreX - width / 2;
    for (const Word& w : words) {
        QPainterPath path;
        path.addText(QPointF(x, baseline), font, w.text);
        const QRectF r = path.boundingRect();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        QLinearGradient g(QPointF(0, r.top()), QPointF(0, r.bottom()));
        g.setColorAt(0, w.colour.lighter(145));
        g.setColorAt(0.55, w.colour);
        g.setColorAt(1, w.colour.darker(125));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawPath(path);
        x += metrics.horizontalAdvance(w.text) + gap;
    }
}

}  // namespace

QImage DrawHintPicture(const Fonts& fonts) {
    QImage image(1024, 137, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    Dice dice(20240607);

    // A few stars twinkling over the width, clear of the words.
    const QPointF stars[] = {{30, 22}, {132, 52}, {186, 16}, {860, 18}, {926, 60}, {994, 22}};
    // (Every roll is a statement of its own: the order in which a call's arguments are worked out
    // is the compiler's choice, and the picture must not depend on it.)
    for (const QPointF& at : stars) {
        const qreal radius = dice.Uniform(6, 10.5);
        Star(p, at, radius, dice.Uniform(-20, 20));
    }

    // Leaves drifting down through the air.
    const QPointF falling[] = {{72, 70}, {214, 46}, {272, 84}, {764, 80}, {818, 40}, {950, 100}};
    for (const QPointF& at : falling) {
        const qreal size = dice.Uniform(20, 27);
        const qreal angle = dice.Uniform(-60, 60);
        MapleLeaf(p, at, size, angle, QColor::fromHsv(int(dice.Uniform(0, 16)), 230, 245));
    }

    // The words.
    QFont font(fonts.sans);
    font.setPixelSize(34);
    font.setBold(true);
    const QList<Word> first{
        {QStringLiteral("用"), QColor(255, 70, 70)},
        {QStringLiteral("鼠标"), QColor(255, 190, 30)},
        {QStringLiteral("在"), QColor(110, 230, 60)},
        {QStringLiteral("屏幕上"), QColor(40, 200, 255)},
        {QStringLiteral("画出"), QColor(150, 110, 255)},
        {QStringLiteral("任意"), QColor(255, 90, 200)},
        {QStringLiteral("图案"), QColor(255, 140, 40)},
    };
    Words(p, first, font, 512, 42, 16);
    QList<Word> second;
    const QString line = QStringLiteral("雪就会散落在这些图案上");
    for (int i = 0; i < line.size(); ++i) {
        // A rainbow running along the second line.
        second.append(
            {line.mid(i, 1), QColor::fromHsv((i * 330 / line.size() + 190) % 360, 200, 255)});
    }
    Words(p, second, font, 512, 84, 2);

    // Grass along the whole bottom edge, in tufts of white blades, with leaves fallen among it.
    for (qreal x = 4; x < 1024;) {
        const int blades = int(dice.Uniform(5, 10));
        const qreal tuftHeight = dice.Uniform(14, 34);
        for (int i = 0; i < blades; ++i) {
            const qreal root = x + i * dice.Uniform(2.5, 4.5);
            const qreal height = tuftHeight * dice.Uniform(0.55, 1.0);
            const qreal spread = (i - blades / 2.0) * dice.Uniform(1.2, 2.6);
            const qreal lean = spread + dice.Uniform(-3, 3);
            const int shade = int(dice.Uniform(215, 256));
            QLinearGradient g(QPointF(0, 137 - height), QPointF(0, 137));
            g.setColorAt(0, QColor(shade, shade, shade));
            g.setColorAt(
                1, QColor(shade * 9 / 10, shade * 9 / 10, std::min(255, shade * 9 / 10 + 14)));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            const qreal width = dice.Uniform(2.6, 4.2);
            p.drawPath(Blade(QPointF(root, 138), height, width, lean));
        }
        x += blades * 3.5 + dice.Uniform(2, 16);
    }
    for (qreal x = 40; x < 1000; x += dice.Uniform(70, 130)) {
        const qreal y = dice.Uniform(118, 128);
        const qreal size = dice.Uniform(20, 26);
        const qreal angle = dice.Uniform(-80, 80);
        MapleLeaf(p, QPointF(x, y), size, angle,
                  QColor::fromHsv(int(dice.Uniform(0, 12)), 235, 240));
    }
    p.end();
    return image;
}

}  // namespace artgen
