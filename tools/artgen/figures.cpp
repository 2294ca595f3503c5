// Ground picture 1: a row of nine cartoon dress-up figures on black.
//
// Every figure is drawn in its own coordinates: x = 0 is the middle of the figure, y runs from
// the top of the picture (0) to its bottom (199), the soles stand on y = 196.
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>
#include <initializer_list>

#include "artgen.h"

namespace artgen {
namespace {

// Ink colours.
const QColor kDenim(62, 104, 172);
// The three denim shades are shared by several figures: Boy pairs the middle one with light
// turn-ups and a dark fly, DenimOutfitCap wears them all, so a change here reaches more than one
// figure.
const QColor kLightDenim(104, 150, 210);
const QColor kDarkDenim(42, 72, 130);
const QColor kStitch(226, 160, 80);
const QColor kWhite(246, 246, 242);
const QColor kEye(52, 34, 30);
const QColor kLips(214, 64, 86);

// The values also index the two-element arrays of Pose, so kLeft must stay 0 and kRight 1.
enum Side { kLeft = 0, kRight = 1 };  // as the viewer sees the picture
qreal Sign(int side) {
    return side == kLeft ? -1.0 : 1.0;
}

// The joints of a standing figure.
struct Pose {
    // Entry 0 is the viewer's left, at negative x. A figure starts from these defaults and
    // replaces the joints that differ; limbs, sleeves, hands and shoes are then placed from the
    // joints alone.
    std::array<QPointF, 2> shoulder{QPointF(-15.5, 60), QPointF(15.5, 60)};
    std::array<QPointF, 2> elbow{QPointF(-21, 86), QPointF(21, 86)};
    std::array<QPointF, 2> wrist{QPointF(-23, 108), QPointF(23, 108)};
    std::array<QPointF, 2> hip{QPointF(-7, 116), QPointF(7, 116)};
    std::array<QPointF, 2> knee{QPointF(-7.5, 153), QPointF(7.5, 153)};
    std::array<QPointF, 2> ankle{QPointF(-7.5, 186), QPointF(7.5, 186)};
    // The half widths shape the torso and the garments around it and are independent of the
    // joints. A broader figure has to set both: Boy moves the shoulder joints to 17 and sets
    // shoulderHalf to 17.5, so the sleeves still meet the shirt.
    qreal shoulderHalf = 15.5;
    qreal waistHalf = 10.5;
    qreal hipHalf = 15.5;
};

// The outline of a part: a darker shade of its colour, or a lighter one for very dark colours
// that would vanish against the black background.
QColor LineColour(const QColor& base) {
    // Lightness runs from 0 to 255. The cap colour (34, 34, 40) has lightness 37, so its brightest
    // channel is raised from 40 to about 104; kDarkDenim has lightness 86 and gets a darker line
    // instead. Both calls keep the alpha, so a translucent part has a translucent outline.
    return base.lightness() < 70 ? base.lighter(260) : base.darker(185);
}

// Fills a part with its colour, lit from the upper left, and outlines it.
void Fill(QPainter& p, const QPainterPath& path, const QColor& base, qreal line = 1.0) {
    // The gradient is fitted to the part's own bounding box, from its top left corner to a point
    // 35% down its right edge. Two pieces filled separately are therefore shaded separately;
    // pieces that should read as one surface have to be united before they are passed in.
    const QRectF r = path.boundingRect();
    QLinearGradient g(r.topLeft(), QPointF(r.right(), r.top() + r.height() * 0.35));
    g.setColorAt(0, base.lighter(122));
    g.setColorAt(0.45, base);
    g.setColorAt(1, base.darker(128));
    p.setBrush(g);
    // A QPen of width 0 is a cosmetic line one pixel wide, not an absent one, so a part without an
    // outline needs NoPen. The beak in BirdCage asks for this.
    if (line > 0) {
        p.setPen(QPen(LineColour(base), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.drawPath(path);
}

// The brush is cleared first because drawPath fills open paths too, as if they were closed; a
// brush left over from an earlier Fill or Dot would turn a curved line into a solid patch.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// The radii are half the width and height. The pen is left switched off and the brush set, so code
// that draws directly on the painter after a Dot has to set its own pen again, as Lace does.
void Dot(QPainter& p, QPointF at, qreal rx, qreal ry, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, rx, ry);
}

// A path built in one expression, for the many small strokes.
struct Draw {
    QPainterPath path;
    // The arguments go to QPainterPath unchanged, so its overloads with points and with plain
    // coordinates both work. Returning the object itself lets the calls be chained on a temporary,
    // which lives until the whole expression ends.
    template <typename... Args>
    Draw& moveTo(Args... args) {
        path.moveTo(args...);
        return *this;
    }
    template <typename... Args>
    Draw& lineTo(Args... args) {
        path.lineTo(args...);
        return *this;
    }
    template <typename... Args>
    Draw& quadTo(Args... args) {
        path.quadTo(args...);
        return *this;
    }
    template <typename... Args>
    Draw& cubicTo(Args... args) {
        path.cubicTo(args...);
        return *this;
    }
    // The implicit conversion lets a finished chain be passed straight to Stroke, which takes a
    // QPainterPath.
    operator QPainterPath() const { return path; }
};

// Takes radii, not diameters; callers that think in widths, such as Capsule, halve them first.
QPainterPath Ellipse(QPointF centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// The points must go round the shape in order. Closing the subpath adds the last side, from the
// final point back to the first, so that the outline has no gap there.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A tapered, round-ended segment from a (width wa) to b (width wb).
QPainterPath Capsule(QPointF a, QPointF b, qreal wa, qreal wb) {
    // The normal of the line, scaled to length 1, is the sideways direction in which the widths
    // are laid off. For the neck, from (0, 44) to (0, 60) with widths 9 and 10, it is (1, 0),
    // which gives the corners (4.5, 44), (5, 60), (-5, 60) and (-4.5, 44). The points a and b must
    // differ, since a line of length zero has no direction.
    const QLineF line(a, b);
    const QLineF unit = line.normalVector().unitVector();
    const QPointF n = unit.p2() - unit.p1();
    QPainterPath path = Polygon({a + n * wa / 2, b + n * wb / 2, b - n * wb / 2, a - n * wa / 2});
    // The round ends are united with the middle piece instead of being drawn over it, so Fill
    // outlines only the outer contour and runs one gradient over the whole segment.
    path = path.united(Ellipse(a, wa / 2, wa / 2));
    return path.united(Ellipse(b, wb / 2, wb / 2));
}

// An arm or a leg: joints and the width at each.
QPainterPath Limb(QPointF a, QPointF b, QPointF c, qreal wa, qreal wb, qreal wc) {
    // Both segments have the width wb at b, so their round ends coincide there and the bend at the
    // elbow or knee is smooth whatever the angle.
    return Capsule(a, b, wa, wb).united(Capsule(b, c, wb, wc));
}

// A t of 0 gives a, 1 gives b, and the values between lie on the straight line in proportion.
QPointF Along(QPointF a, QPointF b, qreal t) {
    return a + (b - a) * t;
}

// ---- Body parts ----

void Neck(QPainter& p, const QColor& skin) {
    // The neck has to be drawn before the head and the garment: its upper end reaches behind the
    // chin, which lies at y = 48, and its lower end shows only through the neckline.
    Fill(p, Capsule(QPointF(0, 44), QPointF(0, 60), 9, 10), skin, 0.8);
    // The shadow under the chin.
    Stroke(p, Draw().moveTo(-4, 49.5).quadTo(0, 52, 4, 49.5), skin.darker(125), 1.6);
}

void Head(QPainter& p, const QColor& skin, bool ears) {
    // The ears come before the face, which covers their inner halves and leaves a rim at each
    // side. The figures that pass false have hair or a scarf at the sides of the face.
    if (ears) {
        Fill(p, Ellipse(QPointF(-14, 34), 3, 4), skin, 0.8);
        Fill(p, Ellipse(QPointF(14, 34), 3, 4), skin, 0.8);
    }
    // Four curves run clockwise from the top of the forehead at y = 14 round to the chin at y =
    // 48, at most 14.5 to either side. Hair, hats, eyes and mouth are placed by fixed numbers that
    // fit this outline, so a different face shape means moving them too.
    QPainterPath face;
    face.moveTo(0, 14);
    face.cubicTo(9.5, 14, 14.5, 20, 14.5, 30);
    face.cubicTo(14.5, 39, 9, 47.5, 0, 48);
    face.cubicTo(-9, 47.5, -14.5, 39, -14.5, 30);
    face.cubicTo(-14.5, 20, -9.5, 14, 0, 14);
    Fill(p, face, skin, 0.8);
}

// Eyes, brows, nose, cheeks and mouth.
void Face(QPainter& p, const QColor& skin, const QColor& brows, bool lashes, const QColor& iris,
          const QColor& lips) {
    // Offsets multiplied by s are mirrored between the eyes. The highlight's offset is not, so it
    // sits at the upper left of both eyes, in line with the light in Fill. White, iris, pupil and
    // highlight are painted in that order, each partly covering the one before.
    for (int side : {kLeft, kRight}) {
        const qreal s = Sign(side);
        const QPointF eye(5.6 * s, 33);
        Dot(p, eye, 2.7, 3.4, kWhite);
        Dot(p, eye + QPointF(0.2 * -s, 0.4), 2.1, 2.9, iris);
        Dot(p, eye + QPointF(0.2 * -s, 0.8), 1.1, 1.5, kEye);
        Dot(p, eye + QPointF(-0.8, -1.1), 0.8, 0.8, Qt::white);
        // The lid runs from the corner near the nose to the outer one: for the right eye at x =
        // 5.6 from 2.6 to 8.8. With lashes a short line carries it on outward to x = 10 and the
        // stroke is thicker.
        QPainterPath lid;
        lid.moveTo(eye + QPointF(-3.0 * s, -1.2));
        lid.quadTo(eye + QPointF(0, -4.4), eye + QPointF(3.2 * s, -1.6));
        if (lashes) lid.lineTo(eye + QPointF(4.4 * s, -2.8));
        Stroke(p, lid, kEye, lashes ? 1.2 : 0.9);
        QPainterPath brow;
        brow.moveTo(eye + QPointF(-2.8 * s, -6.2));
        brow.quadTo(eye + QPointF(0.5 * s, -8.2), eye + QPointF(3.4 * s, -6.4));
        Stroke(p, brow, brows, 1.1);
        // An alpha of 90 out of 255 lets the skin show through, so the same cheek colour suits the
        // different skin tones.
        Dot(p, QPointF(9.0 * s, 39.5), 2.8, 1.6, QColor(255, 120, 130, 90));
    }
    QPainterPath nose;
    nose.moveTo(-0.6, 37.5);
    nose.quadTo(0.8, 38.8, 1.4, 37.8);
    Stroke(p, nose, skin.darker(135), 0.9);
    // Two curves between the same corners enclose a thin crescent. A curve with one control point
    // passes halfway between it and the ends, so the lower edge reaches y = 43 in the middle and
    // the upper edge 42.1, which leaves lips 0.9 high.
    QPainterPath mouth;
    mouth.moveTo(-3, 41.6);
    mouth.quadTo(0, 44.4, 3, 41.6);
    mouth.quadTo(0, 42.6, -3, 41.6);
    p.setBrush(lips);
    p.setPen(QPen(lips.darker(130), 0.7));
    p.drawPath(mouth);
}

QPainterPath Torso(const Pose& pose, qreal top = 56, qreal waistY = 96, qreal hipY = 118) {
    // The outline below depends on how far the hem lies under the waist. With a waistHalf of 10.5,
    // a waist at 96 and a hem at 100 the distance is 4, under the limit of 9, so the hem is 10.5 +
    // 1.2 = 11.7 to each side. With a hem at 112 the distance is 16 and the full hipHalf is used.
    const qreal sh = pose.shoulderHalf;
    const qreal wh = pose.waistHalf;
    // A top that ends just below the waist flares only a little.
    const qreal hh = hipY - waistY < 9 ? wh + (hipY - waistY) * 0.3 : pose.hipHalf;
    QPainterPath path;
    // The path goes clockwise from the left end of the shoulder line. The right and left halves
    // are written out separately with opposite signs, so a change to one side's numbers must be
    // repeated on the other to keep the body symmetrical.
    path.moveTo(-sh + 4, top);
    path.lineTo(sh - 4, top);
    path.quadTo(sh + 1, top, sh + 0.5, top + 7);
    path.cubicTo(sh - 1, top + 24, wh, waistY - 14, wh, waistY);
    path.cubicTo(wh + 1.5, waistY + 8, hh, hipY - 10, hh, hipY);
    path.lineTo(-hh, hipY);
    path.cubicTo(-hh, hipY - 10, -wh - 1.5, waistY + 8, -wh, waistY);
    path.cubicTo(-wh, waistY - 14, -sh + 1, top + 24, -sh - 0.5, top + 7);
    path.quadTo(-sh - 1, top, -sh + 4, top);
    path.closeSubpath();
    return path;
}

// A shape to subtract from a torso. It starts at y = 50, above the torso's upper edge, so that the
// cut goes cleanly through that edge. The control point lies twice the depth below 56, which makes
// the curve itself go exactly depth below it: a depth of 2 reaches y = 58. The 56 matches Torso's
// default top.
QPainterPath Neckline(qreal depth, qreal half = 6) {
    QPainterPath cut;
    cut.moveTo(-half, 50);
    cut.lineTo(-half, 56);
    cut.quadTo(0, 56 + depth * 2, half, 56);
    cut.lineTo(half, 50);
    cut.closeSubpath();
    return cut;
}

// The bare arm is drawn in full even when a sleeve follows, because the sleeve is wider and covers
// it. The order is arm, sleeve, hand.
void Arm(QPainter& p, const Pose& pose, int side, const QColor& skin) {
    Fill(p, Limb(pose.shoulder[side], pose.elbow[side], pose.wrist[side], 9.5, 7.8, 6.5), skin,
         0.8);
}

void Hand(QPainter& p, const Pose& pose, int side, const QColor& skin) {
    // The hand continues the direction of the forearm 3.4 past the wrist. In the default pose the
    // left forearm runs from (-21, 86) to (-23, 108), which puts the hand at about (-23.3, 111.4).
    // Elbow and wrist must not coincide, as the direction is divided by the distance between them.
    const QPointF dir = pose.wrist[side] - pose.elbow[side];
    const qreal len = std::hypot(dir.x(), dir.y());
    const QPointF at = pose.wrist[side] + dir / len * 3.4;
    Fill(p, Ellipse(at, 4.2, 4.7), skin, 0.8);
}

// A sleeve over the arm from the shoulder to the fraction reach of its length (past 1 it covers
// the forearm down to the wrist).
QPainterPath Sleeve(const Pose& pose, int side, qreal reach, qreal width) {
    // Up to 1, reach is a share of the upper arm; what goes beyond 1 is a share of the forearm. A
    // reach of 0.55 ends a little past the middle of the upper arm, 1.95 ends at 95% of the
    // forearm. The start is moved 1 inward and 1 up from the joint so that the sleeve overlaps the
    // garment's shoulder.
    const QPointF s = pose.shoulder[side] + QPointF(Sign(side) * -1, -1);
    if (reach <= 1) {
        // A short sleeve widens a little towards its straight cuff.
        const QPointF end = Along(pose.shoulder[side], pose.elbow[side], reach);
        const QLineF unit = QLineF(s, end).normalVector().unitVector();
        const QPointF n = unit.p2() - unit.p1();
        QPainterPath path = Polygon({s + n * (width / 2), end + n * (width / 2 + 1),
                                     end - n * (width / 2 + 1), s - n * (width / 2)});
        // Only the shoulder end is rounded; the cuff stays straight and is width + 2 across.
        return path.united(Ellipse(s, width / 2, width / 2));
    }
    return Limb(s, pose.elbow[side], Along(pose.elbow[side], pose.wrist[side], reach - 1),
                width + 1, width - 1, width - 1.5);
}

// The leg narrows from 13 at the hip through 9.5 at the knee to 7 at the ankle. Shoes are drawn
// after it, so they hide its round lower end.
void Leg(QPainter& p, const Pose& pose, int side, const QColor& colour, qreal scale = 1) {
    Fill(
        p,
        Limb(pose.hip[side], pose.knee[side], pose.ankle[side], 13 * scale, 9.5 * scale, 7 * scale),
        colour, 0.8);
}

// Trouser legs with the seat between them.
QPainterPath Trousers(const Pose& pose, qreal bottom = 1) {
    // The polygon is the seat: it bridges the gap between the two legs from y = 112 down to the
    // crotch at y = 132. The parameter bottom is a share of the lower leg, where 1 reaches the
    // ankle.
    QPainterPath path =
        Polygon({QPointF(-pose.hipHalf, 112), QPointF(pose.hipHalf, 112),
                 QPointF(pose.hipHalf - 1, 128), QPointF(0, 132), QPointF(-pose.hipHalf + 1, 128)});
    for (int side : {kLeft, kRight}) {
        // Uniting the legs with the seat leaves one outer contour, so there is no line down the
        // middle; a figure that wants a fly draws it on top.
        const QPointF ankle = Along(pose.knee[side], pose.ankle[side], bottom);
        path = path.united(Limb(pose.hip[side] + QPointF(Sign(side) * 1.5, 0), pose.knee[side],
                                ankle, 16, 12.5, 12));
    }
    return path;
}

// Jeans: the trousers with contrast stitching down the outer seams.
void Jeans(QPainter& p, const Pose& pose, const QColor& denim) {
    Fill(p, Trousers(pose), denim, 1.0);
    // The stitching stays just inside the trouser edge. At the knee the leg is 12.5 wide, so its
    // edge is 6.25 from the joint while the seam runs at 5.2; at the ankle the figures are 6 and
    // 4.8.
    for (int side : {kLeft, kRight}) {
        const qreal s = Sign(side);
        QPainterPath seam;
        seam.moveTo(pose.hip[side] + QPointF(s * 6.5, 2));
        seam.lineTo(pose.knee[side] + QPointF(s * 5.2, 0));
        seam.lineTo(pose.ankle[side] + QPointF(s * 4.8, -2));
        Stroke(p, seam, kStitch, 0.6);
    }
}

QPainterPath Shorts(const Pose& pose, qreal legLength) {
    // The hem lies at 124 + legLength and the crotch at 121 + 0.3 * legLength: a length of 7 gives
    // 131 and 123.1, a length of 4 gives 128 and 122.2. The figures add fraying and stitching at
    // fixed heights near the hem, so those numbers have to move with legLength.
    QPainterPath path =
        Polygon({QPointF(-pose.hipHalf, 110), QPointF(pose.hipHalf, 110),
                 QPointF(pose.hipHalf + 2, 124 + legLength), QPointF(1.5, 124 + legLength),
                 QPointF(0, 121 + legLength * 0.3), QPointF(-1.5, 124 + legLength),
                 QPointF(-pose.hipHalf - 2, 124 + legLength)});
    return path;
}

void Shoe(QPainter& p, const Pose& pose, int side, const QColor& colour, qreal height = 5.5) {
    // The shoe is centred 3.5 outward from the ankle and 6 below it. Its flat bottom is 3 lower
    // still, so an ankle at y = 186 puts it at 195. The parameter height says how far the upper
    // rises above the centre; a low value leaves more of the foot bare.
    const QPointF at = pose.ankle[side] + QPointF(Sign(side) * 3.5, 6);
    QPainterPath shoe;
    shoe.moveTo(at + QPointF(-7, 3));
    shoe.quadTo(at + QPointF(-7, -height), at + QPointF(0, -height));
    shoe.quadTo(at + QPointF(7.5, -height + 1), at + QPointF(7.5, 3));
    shoe.closeSubpath();
    Fill(p, shoe, colour, 0.8);
}

void Sneaker(QPainter& p, const Pose& pose, int side, const QColor& colour) {
    Shoe(p, pose, side, colour, 7);
    // This is the same centre point as in Shoe and has to stay the same, or the white sole would
    // slide off the shoe. The sole sticks out slightly beyond the upper at both ends.
    const QPointF at = pose.ankle[side] + QPointF(Sign(side) * 3.5, 6);
    Fill(p,
         Polygon({at + QPointF(-7.5, 1.2), at + QPointF(7.8, 1.2), at + QPointF(7.8, 3.4),
                  at + QPointF(-7.5, 3.4)}),
         kWhite, 0.6);
}

// ---- Hair and hats ----

// Hair falling behind the head and shoulders down to bottomY.
void LongHairBack(QPainter& p, const QColor& hair, qreal bottomY, qreal half = 19) {
    // This is painted before the body, so that only the hair beside the face and shoulders stays
    // visible. The lower edge is made of small waves around bottomY, and half is the width to each
    // side at that height.
    QPainterPath path;
    path.moveTo(0, 10);
    path.cubicTo(14, 10, half, 20, half - 1, 36);
    path.cubicTo(half - 2, 52, half + 3, bottomY - 14, half, bottomY);
    path.quadTo(half - 5, bottomY + 3, half - 9, bottomY - 2);
    path.quadTo(half - 13, bottomY + 2, 0, bottomY - 6);
    path.quadTo(-half + 13, bottomY + 2, -half + 9, bottomY - 2);
    path.quadTo(-half + 5, bottomY + 3, -half, bottomY);
    path.cubicTo(-half - 3, bottomY - 14, -half + 2, 52, -half + 1, 36);
    path.cubicTo(-half, 20, -14, 10, 0, 10);
    Fill(p, path, hair, 0.9);
    // Strands down both sides, where the hair shows beside the face and shoulders.
    for (int side : {kLeft, kRight}) {
        // The strands lie 3 and 6.5 inside the outer edge. They follow its bulge and stop 4 above
        // bottomY, so they do not cross the wavy end of the hair.
        const qreal s = Sign(side);
        for (qreal inset : {3.0, 6.5}) {
            Stroke(p,
                   Draw()
                       .moveTo(s * (half - inset), 34)
                       .cubicTo(s * (half - inset - 1), 50, s * (half - inset + 1.5), bottomY - 16,
                                s * (half - inset - 0.5), bottomY - 4),
                   hair.darker(135), 0.7);
        }
    }
}

// The hair over the top of the head with a fringe parted to one side.
void HairFront(QPainter& p, const QColor& hair, int partSide, qreal sideLength = 40) {
    // The parameter sideLength is the y at which the side hair ends. A value of 31 stops above the
    // middle of the ears at y = 34; 50 goes past the chin at y = 48.
    const qreal s = Sign(partSide);
    // The outline goes from the lower left over the crown to the right and comes back along the
    // fringe. The last stretch runs from right to left in both cases, so the two partings, at x =
    // 4 and x = -4, need their own curves and cannot be had by changing signs alone.
    QPainterPath path;
    path.moveTo(-15.8, sideLength);
    path.cubicTo(-17.5, 22, -11, 10.5, 0, 10.5);
    path.cubicTo(11, 10.5, 17.5, 22, 15.8, sideLength);
    path.quadTo(13.5, 30, 12.5, 25);
    // The fringe sweeps from the parting across the forehead.
    if (s > 0) {
        path.cubicTo(9, 22, 6, 19.5, 4, 18.5);
        path.cubicTo(0, 24, -7, 26, -12.5, 27);
    } else {
        path.cubicTo(7, 26, 0, 24, -4, 18.5);
        path.cubicTo(-6, 19.5, -9, 22, -12.5, 25);
    }
    path.quadTo(-13.5, 30, -15.8, sideLength);
    path.closeSubpath();
    Fill(p, path, hair, 0.9);
    // A shine across the crown.
    QPainterPath shine;
    // The shine starts on the side away from the parting and ends above it.
    shine.moveTo(-8 * s, 14.5);
    shine.quadTo(-2 * s, 12.2, 4 * s, 13.2);
    Stroke(p, shine, hair.lighter(150), 1.4);
}

void Bun(QPainter& p, const QColor& hair) {
    // The bun spans y = 3 to 16. It is drawn before HairFront, whose crown covers its lower part,
    // so it appears to sit behind the top of the head.
    Fill(p, Ellipse(QPointF(0, 9.5), 8, 6.5), hair, 0.9);
    Stroke(p, Draw().moveTo(-5, 9).quadTo(0, 5, 5, 9), hair.darker(140), 0.8);
}

// A baseball cap with its peak towards the viewer's right.
void Cap(QPainter& p, const QColor& colour, const QColor& band) {
    // The cap goes on after the face and hair, since the crown has to cover the top of the hair.
    // The peak is laid over the crown's lower edge, and the band comes last so that neither covers
    // it.
    QPainterPath crown;
    crown.moveTo(-16, 25);
    crown.cubicTo(-17, 12, -9, 6.5, 0, 6.5);
    crown.cubicTo(9, 6.5, 17, 12, 16, 25);
    crown.quadTo(0, 21.5, -16, 25);
    Fill(p, crown, colour, 1.0);
    QPainterPath seam;
    seam.moveTo(0, 7);
    seam.quadTo(2.5, 14, 2, 22.5);
    // LineColour is used instead of a plain darker shade because the seam must stay visible on a
    // nearly black cap.
    Stroke(p, seam, LineColour(colour), 0.7);
    Dot(p, QPointF(0, 7.2), 1.8, 1.2, band);
    QPainterPath peak;
    peak.moveTo(-12, 24.5);
    peak.quadTo(4, 19.5, 26, 23.5);
    peak.quadTo(27, 27.5, 22, 28);
    peak.quadTo(4, 25.5, -12, 27.5);
    peak.closeSubpath();
    Fill(p, peak, colour.darker(110), 1.0);
    Stroke(p, Draw().moveTo(-15.5, 23.8).quadTo(0, 20.8, 15.5, 23.8), band, 1.0);
}

// ---- The nine figures ----

const QColor kSkinA(255, 221, 194);
const QColor kSkinB(247, 206, 172);
const QColor kSkinC(236, 190, 152);

// A boy in a black cap, a red shirt and blue jeans.
void Boy(QPainter& p) {
    // Shoulders and waist are wider than the default. The shoes come first, then the jeans with
    // their turn-ups over the ankles, then the shirt over the waistband.
    Pose pose;
    pose.shoulderHalf = 17.5;
    pose.waistHalf = 13.5;
    pose.hipHalf = 14.5;
    pose.shoulder = {QPointF(-17, 60), QPointF(17, 60)};
    pose.elbow = {QPointF(-23, 86), QPointF(25, 84)};
    pose.wrist = {QPointF(-25, 108), QPointF(29, 106)};
    pose.hip = {QPointF(-7.5, 116), QPointF(7.5, 116)};
    pose.knee = {QPointF(-8.5, 153), QPointF(8.5, 153)};
    pose.ankle = {QPointF(-9, 185), QPointF(9, 185)};
    const QColor hair(96, 62, 40);
    const QColor shirt(214, 34, 40);
    for (int side : {kLeft, kRight}) Sneaker(p, pose, side, QColor(228, 228, 232));
    Jeans(p, pose, kDenim);
    for (int side : {kLeft, kRight}) {
        // The turn-ups.
        Fill(p,
             Capsule(pose.ankle[side] + QPointF(-5.5, -1), pose.ankle[side] + QPointF(5.5, -1), 4,
                     4),
             kLightDenim, 0.7);
    }
    Stroke(p, Draw().moveTo(0, 114).quadTo(1.5, 124, 0, 130), kDarkDenim, 0.8);
    Neck(p, kSkinB);
    // The hem lies 16 below the waist, so Torso uses the full hipHalf of 14.5. The hem band drawn
    // next has its corners at the same 14.5 and must follow if hipHalf changes.
    QPainterPath shirtPath = Torso(pose, 56, 98, 114).subtracted(Neckline(2, 5));
    Fill(p, shirtPath, shirt, 1.0);
    // Hem, collar and buttons of the shirt.
    Fill(
        p,
        Polygon({QPointF(-14.5, 110), QPointF(14.5, 110), QPointF(14.5, 116), QPointF(-14.5, 116)}),
        shirt.darker(112), 0.8);
    Fill(p, Polygon({QPointF(-6, 54), QPointF(0, 61), QPointF(-3, 64), QPointF(-9, 57)}), shirt,
         0.8);
    Fill(p, Polygon({QPointF(6, 54), QPointF(0, 61), QPointF(3, 64), QPointF(9, 57)}), shirt, 0.8);
    for (qreal y : {68.0, 78.0, 88.0, 98.0}) Dot(p, QPointF(0.5, y), 1.1, 1.1, kWhite);
    Stroke(p, Draw().moveTo(0, 61).lineTo(0, 110), shirt.darker(150), 0.7);
    // The sleeve covers the upper part of the bare arm. On the left, 0.55 of the way from (-17,
    // 60) to (-23, 86) puts the cuff at (-20.3, 74.3), and the skin below it stays visible.
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinB);
        Fill(p, Sleeve(pose, side, 0.55, 11), shirt, 1.0);
        Hand(p, pose, side, kSkinB);
    }
    Head(p, kSkinB, true);
    // Short hair showing below the cap.
    QPainterPath hairPath;
    // The upper edge at y = 20 lies underneath the cap, whose crown comes down to about y = 25.
    // What remains visible is the jagged fringe and the hair at the temples.
    hairPath.moveTo(-15.5, 35);
    hairPath.cubicTo(-16.5, 24, -12, 20, 0, 20);
    hairPath.cubicTo(12, 20, 16.5, 24, 15.5, 35);
    hairPath.quadTo(13.5, 28, 10, 26.5);
    hairPath.lineTo(7, 29);
    hairPath.lineTo(4, 26);
    hairPath.lineTo(0, 29.5);
    hairPath.lineTo(-4, 26.5);
    hairPath.lineTo(-8, 29);
    hairPath.lineTo(-11, 26.5);
    hairPath.quadTo(-13.5, 28, -15.5, 35);
    Fill(p, hairPath, hair, 0.8);
    Face(p, kSkinB, hair.darker(120), false, QColor(90, 60, 40), QColor(200, 96, 96));
    Cap(p, QColor(34, 34, 40), QColor(230, 230, 230));
}

// Lace: a scatter of small flowers and dots in a lighter colour, clipped to the garment.
void Lace(QPainter& p, const QPainterPath& area, const QColor& colour, qreal step, qreal phase) {
    // The clip has to be undone afterwards, or whatever is drawn next would be cut to this garment
    // as well. Intersecting keeps a clip that is already in force.
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    const QRectF r = area.boundingRect();
    int row = 0;
    // Rows are 0.8 of a step apart and every other row is shifted by half a step, which staggers
    // the flowers like bricks. Both loops run a step past the edge so that flowers cut by the
    // border are drawn too. The step must be greater than 0, or the loops would not end. A step of
    // 5 gives rows 4 apart and rings of radius 1.4.
    for (qreal y = r.top() + phase; y < r.bottom() + step; y += step * 0.8, ++row) {
        const qreal shift = (row % 2) * step / 2;
        for (qreal x = r.left() - step + shift; x < r.right() + step; x += step) {
            // Pen and brush are set again for each ring because Dot switches the pen off and fills
            // with the colour.
            p.setPen(QPen(colour, 0.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x, y), step * 0.28, step * 0.28);
            Dot(p, QPointF(x, y), step * 0.09, step * 0.09, colour);
            // This dot falls in the gap between flowers: half a step to the right and 0.4 of a
            // step down, which is half the distance to the next row.
            Dot(p, QPointF(x + step / 2, y + step * 0.4), step * 0.07, step * 0.07, colour);
        }
    }
    p.restore();
}

// A scalloped edge along the line from a to b.
void Scallops(QPainter& p, QPointF a, QPointF b, qreal size, const QColor& colour) {
    // The number of gaps is the length divided by the size, rounded down, but at least 2, so the
    // division in the loop cannot be by zero. One more circle than gaps is drawn, which puts one
    // on each end. The collar of length 11 with size 2.4 has 4 gaps of 2.75 and 5 circles; the pen
    // makes up the small distance between them.
    const int n = std::max(2, int(QLineF(a, b).length() / size));
    p.setPen(QPen(colour, 0.8));
    p.setBrush(colour);
    for (int i = 0; i <= n; ++i) {
        const QPointF c = Along(a, b, qreal(i) / n);
        p.drawEllipse(c, size / 2, size / 2);
    }
}

// A long skirt flaring from the waist to just above the ground, with folds.
QPainterPath LongSkirt(qreal waistHalf, qreal hemHalf, qreal top, qreal hem) {
    QPainterPath skirt;
    skirt.moveTo(-waistHalf, top);
    skirt.lineTo(waistHalf, top);
    skirt.cubicTo(waistHalf + 6, top + 30, hemHalf - 2, hem - 30, hemHalf, hem);
    // The hem is drawn from right to left in five equal arcs. With a hemHalf of 31 they meet at x
    // = 18.6, 6.2, -6.2 and -18.6. The control points lie 4 below the hem, so each arc sags by 2.
    const int waves = 5;
    for (int i = 0; i < waves; ++i) {
        const qreal x0 = hemHalf - 2 * hemHalf * i / waves;
        const qreal x1 = hemHalf - 2 * hemHalf * (i + 1) / waves;
        skirt.quadTo((x0 + x1) / 2, hem + 4, x1, hem);
    }
    skirt.cubicTo(-hemHalf + 2, hem - 30, -waistHalf - 6, top + 30, -waistHalf, top);
    skirt.closeSubpath();
    return skirt;
}

void SkirtFolds(QPainter& p, qreal top, qreal hem, qreal hemHalf, const QColor& colour) {
    // The folds start close together below the waist and spread to 0.95 of the hem's width. With a
    // hemHalf of 31 they end at about 5.9 and 17.7 on either side, close to where the arcs of
    // LongSkirt meet, so a different number of arcs there would call for other values here.
    for (qreal t : {-0.6, -0.2, 0.2, 0.6}) {
        QPainterPath fold;
        fold.moveTo(t * 8, top + 14);
        fold.quadTo(t * hemHalf * 0.7, (top + hem) / 2 + 10, t * hemHalf * 0.95, hem + 1);
        Stroke(p, fold, colour, 0.9);
    }
}

// A young woman in a long magenta dress with lace sleeves.
void MagentaDress(QPainter& p) {
    Pose pose;
    // Joints that are not set here keep the default pose. The legs are not drawn at all, because
    // the skirt hides everything down to the shoes.
    pose.elbow = {QPointF(-22, 84), QPointF(24, 82)};
    pose.wrist = {QPointF(-24, 106), QPointF(14, 96)};  // the right hand rests on the waist
    const QColor hair(74, 40, 30);
    const QColor dress(204, 22, 142);
    // The hair that falls behind the back has to be painted before the neck, dress and arms.
    LongHairBack(p, hair, 92, 20);
    // The shoes go under the skirt, which is painted later and leaves only their lower parts in
    // view.
    for (int side : {kLeft, kRight}) Shoe(p, pose, side, QColor(230, 180, 60));
    Neck(p, kSkinA);
    // The bodice with a sweetheart neckline.
    QPainterPath bodice = Torso(pose, 62, 96, 100);
    // The shape to cut away starts at y = 55, above the bodice's upper edge at 62. Its lower edge
    // dips to the middle between two raised curves, which gives the heart-shaped top.
    QPainterPath neckline;
    neckline.moveTo(-15, 55);
    neckline.lineTo(15, 55);
    neckline.lineTo(15, 64);
    neckline.quadTo(8, 61, 4, 66);
    neckline.quadTo(0, 70, -4, 66);
    neckline.quadTo(-8, 61, -15, 64);
    neckline.closeSubpath();
    // A skin-coloured torso from y = 56 goes underneath, so that the shoulders and chest show
    // wherever the bodice, which starts lower and has the neckline cut out, does not cover them.
    Fill(p, Torso(pose, 56, 96, 100), kSkinA, 0.8);
    Fill(p, bodice.subtracted(neckline), dress, 1.0);
    // The skirt starts at the waist, y = 96, while the bodice goes on to 100. The overlap avoids a
    // gap, and the sash from 93 to 99 hides the join.
    const QPainterPath skirt = LongSkirt(11, 31, 96, 186);
    Fill(p, skirt, dress, 1.0);
    SkirtFolds(p, 96, 186, 31, dress.darker(150));
    // A sash with a bow at the waist.
    Fill(p, Polygon({QPointF(-11.5, 93), QPointF(11.5, 93), QPointF(12, 99), QPointF(-12, 99)}),
         QColor(250, 120, 200), 0.8);
    Fill(p, Ellipse(QPointF(-4, 96), 4, 2.8), QColor(250, 120, 200), 0.8);
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinA);
        // The sheer lace sleeve lets the arm show through.
        const QPainterPath sleeve = Sleeve(pose, side, 1.9, 9.5);
        // An alpha of 150 out of 255 is what lets the arm painted before it show through, and Fill
        // passes the alpha on to the gradient and outline.
        Fill(p, sleeve, QColor(230, 60, 170, 150), 0.8);
        // The phase is 0 on the left and 1.5 on the right, so the two sleeves do not carry exactly
        // the same pattern.
        Lace(p, sleeve, QColor(255, 200, 236), 5, side * 1.5);
        // The 0.9 is the forearm part of the sleeve's reach of 1.9, so the scallops sit on its
        // end. The two numbers have to be changed together.
        Scallops(p, Along(pose.elbow[side], pose.wrist[side], 0.9) + QPointF(-4, 0),
                 Along(pose.elbow[side], pose.wrist[side], 0.9) + QPointF(4, 0), 2.2,
                 QColor(255, 200, 236));
        Hand(p, pose, side, kSkinA);
    }
    Head(p, kSkinA, false);
    Face(p, kSkinA, hair, true, QColor(110, 70, 50), kLips);
    HairFront(p, hair, kRight, 44);
    // A pink flower in the hair.
    for (int i = 0; i < 5; ++i) {
        // Five petals stand 72 degrees apart on a circle of radius 2.6. The yellow centre is
        // painted after them and covers the place where they overlap.
        const qreal a = i * 2 * M_PI / 5;
        Dot(p, QPointF(-11 + 2.6 * std::cos(a), 19 + 2.6 * std::sin(a)), 2, 2,
            QColor(255, 150, 210));
    }
    Dot(p, QPointF(-11, 19), 1.3, 1.3, QColor(255, 230, 120));
}

// A parasol whose shaft ends in the hand at grip.
void Parasol(QPainter& p, QPointF grip, QPointF centre) {
    const QColor canopy(238, 234, 242);
    const QColor rib(160, 150, 178);
    // The line runs from the hand to the canopy, so its angle is 90 degrees when the parasol is
    // held upright.
    const QLineF shaft(grip, centre);
    // The canopy is drawn in its own frame, tilted with the shaft: the apex at (0, -15), the
    // scalloped rim between x = -36 and 36 at y = 8.
    p.save();
    p.translate(centre);
    // QLineF counts angles anticlockwise and the painter turns clockwise, hence the subtraction.
    // From (-19, 67) to (-12, 23) the shaft has an angle of about 81 degrees, so the canopy tilts
    // about 9 degrees to the right.
    p.rotate(90 - shaft.angle());
    const int panels = 6;
    const qreal half = 36;
    const qreal rimY = 8;
    const qreal width = 2 * half / panels;
    QPainterPath dome;
    dome.moveTo(-half, rimY);
    dome.cubicTo(-half + 2, -8, -16, -15, 0, -15);
    dome.cubicTo(16, -15, half - 2, -8, half, rimY);
    // The rim goes from right to left in six arcs, each 12 wide. The control point is 5 above the
    // rim, so each arc rises 2.5 at its middle.
    for (int i = 0; i < panels; ++i) {
        const qreal x0 = half - width * i;
        dome.quadTo(x0 - width / 2, rimY - 5, x0 - width, rimY);
    }
    dome.closeSubpath();
    Fill(p, dome, canopy, 1.0);
    Lace(p, dome, QColor(190, 180, 208), 6, 2);
    for (int i = 1; i < panels; ++i) {
        const qreal x = -half + width * i;
        Stroke(p, Draw().moveTo(0, -15).quadTo(x * 0.75, -10, x, rimY - 2.5), rib, 0.9);
    }
    // A frill of lace hanging from each scallop of the rim.
    for (int i = 0; i < panels; ++i) {
        // This goes along the same arcs as the rim of the dome, from the left this time. The
        // positions stop at 0.75 because the end of one arc is the start of the next; the far
        // right end, which has no next arc, gets its dot after the loop.
        const qreal x0 = -half + width * i;
        QPainterPath scallop;
        scallop.moveTo(x0, rimY);
        scallop.quadTo(x0 + width / 2, rimY - 5, x0 + width, rimY);
        for (qreal t : {0.0, 0.25, 0.5, 0.75}) {
            Dot(p, scallop.pointAtPercent(t) + QPointF(0, 1.6), 1.5, 1.5, kWhite);
        }
    }
    Dot(p, QPointF(-half, rimY + 1.6), 1.5, 1.5, kWhite);
    Dot(p, QPointF(half, rimY + 1.6), 1.5, 1.5, kWhite);
    Dot(p, QPointF(0, -16.5), 1.6, 2, QColor(150, 110, 70));
    // The shaft's end points are in the figure's coordinates, so the tilted frame has to be left
    // before it is drawn.
    p.restore();
    // The shaft runs in front of the canopy down through the hand.
    const QLineF up = QLineF(grip, centre).unitVector();
    const QPointF apexDir = up.p2() - up.p1();
    Stroke(p, Draw().moveTo(grip + QPointF(0, 10)).lineTo(centre + apexDir * 4),
           QColor(150, 110, 70), 1.6);
}

// A domed bird cage with a yellow bird, hanging from the hand at ring.
void BirdCage(QPainter& p, QPointF ring) {
    const QColor gold(222, 178, 70);
    p.setPen(QPen(gold, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring + QPointF(0, 2), 2.6, 2.6);
    // The rest of the cage is measured from this point: the bars turn straight 11 below it and the
    // floor lies 32 below it. Moving the ring therefore moves the cage and the bird together.
    const QPointF top = ring + QPointF(0, 5);
    const qreal half = 11;
    const qreal dome = top.y() + 11;
    const qreal base = top.y() + 32;
    // The bird sits on its perch inside the bars.
    Stroke(p, Draw().moveTo(top.x() - 7, base - 9).lineTo(top.x() + 7, base - 9),
           QColor(160, 110, 60), 1.0);
    QPainterPath bird;
    bird.addEllipse(QPointF(top.x(), base - 14), 4.2, 4.8);
    bird.addEllipse(QPointF(top.x() + 2.5, base - 19), 2.8, 2.8);
    // Simplifying merges the two overlapping ellipses of body and head, so no outline crosses the
    // bird where they meet.
    Fill(p, bird.simplified(), QColor(255, 218, 40), 0.7);
    Fill(p,
         Polygon({QPointF(top.x() + 5, base - 19.5), QPointF(top.x() + 7.5, base - 18.6),
                  QPointF(top.x() + 5, base - 17.8)}),
         QColor(240, 130, 30), 0);
    Dot(p, QPointF(top.x() + 3, base - 19.6), 0.7, 0.7, kEye);
    Fill(p,
         Polygon({QPointF(top.x() - 3.5, base - 12), QPointF(top.x() - 8, base - 8.5),
                  QPointF(top.x() - 2, base - 10.5)}),
         QColor(230, 180, 30), 0.5);
    QPainterPath bars;
    // Six bars stand 4.4 apart across a width of 22. Each starts a new subpath at the top, bends
    // out to its own x and then drops straight to the floor. They are stroked after the bird,
    // which puts it behind them.
    for (qreal t : {-1.0, -0.6, -0.2, 0.2, 0.6, 1.0}) {
        bars.moveTo(top);
        bars.quadTo(QPointF(top.x() + t * half, top.y() + 2), QPointF(top.x() + t * half, dome));
        bars.lineTo(top.x() + t * half, base);
    }
    bars.moveTo(top.x() - half, dome);
    bars.lineTo(top.x() + half, dome);
    Stroke(p, bars, gold, 0.9);
    Fill(p,
         Polygon({QPointF(top.x() - half - 2, base - 1), QPointF(top.x() + half + 2, base - 1),
                  QPointF(top.x() + half + 1, base + 3), QPointF(top.x() - half - 1, base + 3)}),
         gold, 0.8);
}

// A young woman in a grey lace dress with a parasol and a bird cage.
void LaceDressParasol(QPainter& p) {
    Pose pose;
    pose.elbow = {QPointF(-24, 80), QPointF(22, 86)};
    pose.wrist = {QPointF(-19, 64), QPointF(24, 108)};  // the left hand holds the parasol up
    const QColor hair(150, 92, 52);
    const QColor dress(150, 152, 162);
    const QColor lace(214, 216, 226);
    // The parasol is painted first because the head and body stand in front of it. Its grip is 3
    // below the wrist, where Hand will put the left hand.
    Parasol(p, pose.wrist[kLeft] + QPointF(0, 3), QPointF(-12, 23));
    for (int side : {kLeft, kRight}) Shoe(p, pose, side, QColor(120, 120, 130));
    Neck(p, kSkinA);
    const QPainterPath bodice = Torso(pose, 56, 96, 100).subtracted(Neckline(1.5, 4.5));
    Fill(p, bodice, dress, 1.0);
    // Lace is given the same path that was just filled, so the pattern ends exactly at the
    // garment's edge and leaves the neckline free.
    Lace(p, bodice, lace, 6, 3);
    const QPainterPath skirt = LongSkirt(11, 29, 96, 185);
    Fill(p, skirt, dress, 1.0);
    Lace(p, skirt, lace, 7, 1);
    // Fifteen dots run along the hem from x = -29 to 29, about 4.1 apart. The 29 is the skirt's
    // hemHalf and must follow it.
    for (int i = 0; i <= 14; ++i) {
        Dot(p, QPointF(-29 + 58.0 * i / 14, 186.5), 1.8, 1.6, lace);
    }
    // A high lace collar.
    Scallops(p, QPointF(-5.5, 56), QPointF(5.5, 56), 2.4, lace);
    Fill(p, Polygon({QPointF(-11, 94), QPointF(11, 94), QPointF(11.5, 98), QPointF(-11.5, 98)}),
         QColor(120, 120, 134), 0.7);
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinA);
        const QPainterPath sleeve = Sleeve(pose, side, 1.7, 10);
        Fill(p, sleeve, dress, 1.0);
        Lace(p, sleeve, lace, 5, 0);
    }
    // The cage hangs from a point just below the right wrist. It is drawn after the sleeves and
    // before the hands, which is why the hands have their own loop: they have to cover the ring
    // and the parasol's shaft.
    BirdCage(p, pose.wrist[kRight] + QPointF(1, 2));
    for (int side : {kLeft, kRight}) Hand(p, pose, side, kSkinA);
    Head(p, kSkinA, true);
    Face(p, kSkinA, hair.darker(120), true, QColor(70, 110, 150), kLips);
    // The bun has to come before the front hair. The front hair in turn ends at y = 31, so that
    // the ears and the pearls at y = 39 stay visible.
    Bun(p, hair);
    HairFront(p, hair, kLeft, 31);
    // Pearl earrings.
    Dot(p, QPointF(-14, 39), 1.2, 1.2, kWhite);
    Dot(p, QPointF(14, 39), 1.2, 1.2, kWhite);
}

// A ponytail seen from the front: a lock of hair beside the head.
void Ponytail(QPainter& p, const QColor& hair, int side, qreal bottom) {
    // The lock starts beside the crown, swings out to the side and tapers to a point at bottom. It
    // is drawn before the head, which covers its inner edge.
    const qreal s = Sign(side);
    QPainterPath tail;
    tail.moveTo(12 * s, 16);
    tail.cubicTo(26 * s, 16, 26 * s, 40, 22 * s, bottom);
    tail.cubicTo(19 * s, bottom - 10, 16 * s, 36, 13 * s, 30);
    tail.closeSubpath();
    Fill(p, tail, hair, 0.9);
}

// A young woman in a red top and denim shorts.
void RedTopShorts(QPainter& p) {
    Pose pose;
    pose.elbow = {QPointF(-22, 85), QPointF(28, 82)};
    pose.wrist = {QPointF(-25, 107), QPointF(16, 100)};  // hand on the hip
    pose.knee = {QPointF(-8, 153), QPointF(6, 153)};
    pose.ankle = {QPointF(-9, 186), QPointF(6, 186)};
    const QColor hair(240, 200, 100);
    const QColor top(222, 30, 44);
    Ponytail(p, hair, kRight, 74);
    // Legs, shoes and shorts follow in this order, so that the shoes cover the ends of the legs
    // and the shorts cover their tops.
    for (int side : {kLeft, kRight}) Leg(p, pose, side, kSkinA);
    for (int side : {kLeft, kRight}) Sneaker(p, pose, side, QColor(240, 80, 90));
    const QPainterPath shorts = Shorts(pose, 7);
    Fill(p, shorts, kDenim, 1.0);
    // Frayed hems, a fly and the stitched pockets.
    for (qreal x0 : {-17.5, 1.5}) {
        // Eight threads, 2 apart, begin at x = -17 for the left leg and at x = 2 for the right
        // one. They start at y = 130.5, just above the hem that Shorts puts at 131 for a length of
        // 7.
        for (int i = 0; i < 8; ++i) {
            const qreal x = x0 + 2 * i + 0.5;
            Stroke(p, Draw().moveTo(x, 130.5).lineTo(x + 0.4, 133), kLightDenim.lighter(130), 0.7);
        }
    }
    Stroke(p,
           Draw()
               .moveTo(0, 111)
               .lineTo(0, 128)
               .moveTo(-13, 113)
               .quadTo(-9, 118, -6, 113)
               .moveTo(13, 113)
               .quadTo(9, 118, 6, 113),
           kStitch, 0.6);
    Neck(p, kSkinA);
    Fill(p, Torso(pose, 56, 96, 104), kSkinA, 0.8);
    // A red top with thin straps and a bare midriff.
    QPainterPath topPath = Torso(pose, 62, 96, 112);
    topPath = topPath.intersected(
        Polygon({QPointF(-20, 62), QPointF(20, 62), QPointF(20, 103), QPointF(-20, 103)}));
    // The cut begins above the top's upper edge at y = 62 and curves down to y = 68 in the middle,
    // so the chest painted beneath shows there.
    QPainterPath neck;
    neck.moveTo(-20, 60);
    neck.lineTo(20, 60);
    neck.lineTo(20, 64);
    neck.quadTo(0, 72, -20, 64);
    neck.closeSubpath();
    Fill(p, topPath.subtracted(neck), top, 1.0);
    for (int side : {kLeft, kRight}) {
        // Each strap ends at x = 11 and y = 66, where the curved neckline lies at about 66.8; the
        // round end of the stroke closes the difference.
        Stroke(p, Draw().moveTo(Sign(side) * 9, 58).lineTo(Sign(side) * 11, 66), top, 1.6);
    }
    Dot(p, QPointF(0, 99.5), 1, 0.7, kSkinA.darker(130));  // the navel
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinA);
        Hand(p, pose, side, kSkinA);
    }
    // A bracelet.
    Fill(p,
         Capsule(pose.wrist[kLeft] + QPointF(-3.5, -1.5), pose.wrist[kLeft] + QPointF(3.5, -1.5), 2,
                 2),
         QColor(250, 210, 60), 0.5);
    Head(p, kSkinA, true);
    Face(p, kSkinA, hair.darker(150), true, QColor(60, 130, 190), kLips);
    HairFront(p, hair, kRight, 34);
    // The tie sits where the ponytail leaves the head, and is drawn after the front hair, which
    // would otherwise cover it.
    Fill(p, Ellipse(QPointF(13, 17), 2.4, 2.4), top, 0.6);  // the hair tie
}

// A young woman in a denim wrap skirt.
void DenimWrapSkirt(QPainter& p) {
    Pose pose;
    pose.elbow = {QPointF(-23, 85), QPointF(23, 85)};
    pose.wrist = {QPointF(-27, 107), QPointF(26, 107)};
    const QColor hair(176, 82, 40);
    const QColor blouse(252, 210, 70);
    LongHairBack(p, hair, 74, 19);
    // The legs come before the skirt, whose hem at about y = 150 leaves the shins bare.
    for (int side : {kLeft, kRight}) Leg(p, pose, side, kSkinB);
    for (int side : {kLeft, kRight}) {
        // Strappy sandals.
        Shoe(p, pose, side, QColor(170, 110, 60), 3.5);
        // A thin strap across the ankle. The shoe below it is only 3.5 high, so skin shows between
        // the two.
        Stroke(p,
               Draw()
                   .moveTo(pose.ankle[side] + QPointF(-4, -1))
                   .lineTo(pose.ankle[side] + QPointF(4, -1)),
               QColor(170, 110, 60), 1.4);
    }
    Neck(p, kSkinB);
    const QPainterPath top = Torso(pose, 56, 96, 99).subtracted(Neckline(3, 6));
    Fill(p, top, blouse, 1.0);
    // White polka dots on the blouse.
    Lace(p, top, kWhite, 7, 2);
    // The blouse is tucked into the skirt, which wraps over from the left; its edge runs down
    // diagonally to a curved hem.
    QPainterPath skirt;
    skirt.moveTo(-11, 96);
    skirt.lineTo(11, 96);
    skirt.cubicTo(16, 110, 22, 130, 23, 150);
    skirt.quadTo(0, 156, -23, 150);
    skirt.cubicTo(-22, 130, -16, 110, -11, 96);
    Fill(p, skirt, kDenim, 1.0);
    // The flap shares the waist and the left edge with the skirt beneath it and ends at x = 6 on
    // the hem, short of the right side. The shared coordinates must be changed in both paths. The
    // slightly lighter blue sets the overlap apart.
    QPainterPath flap;
    flap.moveTo(-11, 96);
    flap.lineTo(11, 96);
    flap.cubicTo(10, 118, 8, 138, 6, 153.5);
    flap.quadTo(-10, 153, -23, 150);
    flap.cubicTo(-22, 130, -16, 110, -11, 96);
    Fill(p, flap, kDenim.lighter(110), 1.0);
    Stroke(p,
           Draw()
               .moveTo(10, 98)
               .cubicTo(9, 118, 7, 138, 4.5, 152)
               .moveTo(-21.5, 148)
               .quadTo(-8, 151, 5, 151.5),
           kStitch, 0.6);
    // The tie at the waist, knotted on the right.
    Fill(p, Polygon({QPointF(-11.5, 94), QPointF(11.5, 94), QPointF(12, 99), QPointF(-12, 99)}),
         kDarkDenim, 0.8);
    // Both hanging ends start at (12, 97). The knot is painted there after them and hides their
    // round upper ends.
    Fill(p, Capsule(QPointF(12, 97), QPointF(17, 116), 3, 2.5), kDarkDenim, 0.7);
    Fill(p, Capsule(QPointF(12, 97), QPointF(10, 118), 3, 2.5), kDarkDenim, 0.7);
    Fill(p, Ellipse(QPointF(12, 97), 2.6, 2.6), kDarkDenim, 0.7);
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinB);
        Fill(p, Sleeve(pose, side, 0.45, 11.5), blouse, 1.0);
        Hand(p, pose, side, kSkinB);
    }
    Head(p, kSkinB, false);
    Face(p, kSkinB, hair.darker(130), true, QColor(70, 130, 80), kLips);
    HairFront(p, hair, kLeft, 46);
}

// A young woman in a pink headscarf and jeans.
void PinkHeadscarf(QPainter& p) {
    // This figure keeps the default pose as it is, so a change to the defaults in Pose shows here
    // in full.
    Pose pose;
    const QColor scarf(246, 120, 176);
    const QColor top(238, 238, 246);
    for (int side : {kLeft, kRight}) Shoe(p, pose, side, QColor(180, 120, 150), 5);
    Jeans(p, pose, kDenim);
    for (int side : {kLeft, kRight}) {
        // Lighter, faded knees.
        Dot(p, pose.knee[side] + QPointF(0, -4), 3, 6, QColor(130, 170, 220, 110));
    }
    // The scarf falls over the shoulders behind the head.
    QPainterPath drape;
    // The drape is only built here and is filled after the top and the arms, because it has to lie
    // over the shoulders.
    drape.moveTo(-17, 38);
    drape.cubicTo(-22, 52, -22, 62, -18, 72);
    drape.quadTo(0, 80, 18, 72);
    drape.cubicTo(22, 62, 22, 52, 17, 38);
    drape.closeSubpath();
    // A long top with long sleeves.
    Fill(p, Torso(pose, 56, 98, 124), top, 1.0);
    Stroke(p, Draw().moveTo(-14, 120).quadTo(0, 122.5, 14, 120), QColor(200, 200, 214), 0.8);
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinC);
        Fill(p, Sleeve(pose, side, 1.95, 9.5), top, 1.0);
        Hand(p, pose, side, kSkinC);
    }
    Fill(p, drape, scarf, 1.0);
    // The scarf wraps the head and frames the face.
    QPainterPath hood;
    // The hood is a closed oval from y = 7 to 56. The head painted on it is 14.5 wide to each side
    // against 20, which leaves a border of scarf round the face. The hood also covers the place of
    // the neck, so none is drawn.
    hood.moveTo(0, 7);
    hood.cubicTo(15, 7, 21, 20, 20, 36);
    hood.cubicTo(19, 48, 11, 56, 0, 56);
    hood.cubicTo(-11, 56, -19, 48, -20, 36);
    hood.cubicTo(-21, 20, -15, 7, 0, 7);
    Fill(p, hood, scarf, 1.0);
    Head(p, kSkinC, false);
    // The scarf's edge across the forehead.
    QPainterPath brim;
    // A crescent over the top of the face: its outer edge reaches y = 13, just above the forehead
    // at 14, and its inner edge 19.5. It has to follow Head, or the skin would cover it.
    brim.moveTo(-16, 34);
    brim.cubicTo(-16, 18, -9, 13, 0, 13);
    brim.cubicTo(9, 13, 16, 18, 16, 34);
    brim.cubicTo(15, 24, 9, 19.5, 0, 19.5);
    brim.cubicTo(-9, 19.5, -15, 24, -16, 34);
    Fill(p, brim, scarf.lighter(108), 0.9);
    // Three folds fan out below the chin: the outer ones go from about 11.7 to 15.3 on each side
    // and the middle one hangs straight.
    for (qreal x : {-9.0, 0.0, 9.0}) {
        Stroke(p, Draw().moveTo(x * 1.3, 52).quadTo(x * 1.6, 64, x * 1.7, 74), scarf.darker(135),
               0.8);
    }
    Dot(p, QPointF(12, 50), 2.2, 2.2, QColor(255, 240, 250));  // a pin
    Face(p, kSkinC, QColor(70, 44, 34), true, QColor(90, 60, 40), kLips);
}

// A young woman in a red jacket and denim shorts.
void RedJacketShorts(QPainter& p) {
    Pose pose;
    pose.shoulderHalf = 17;
    pose.elbow = {QPointF(-23, 84), QPointF(23, 84)};
    pose.wrist = {QPointF(-26, 106), QPointF(26, 106)};
    pose.knee = {QPointF(-6.5, 153), QPointF(8.5, 152)};
    pose.ankle = {QPointF(-5.5, 186), QPointF(10, 185)};
    const QColor hair(40, 30, 34);
    const QColor jacket(196, 28, 38);
    const QColor boots(120, 72, 40);
    // A black bob, cut straight at the chin.
    QPainterPath bob;
    // This is the back part of the bob, painted before the body. The fringe is a separate piece
    // that is painted after the face.
    bob.moveTo(0, 10);
    bob.cubicTo(14, 10, 19.5, 20, 19, 36);
    bob.lineTo(19.5, 52);
    bob.quadTo(10, 55, 9, 50);
    bob.lineTo(-9, 50);
    bob.quadTo(-10, 55, -19.5, 52);
    bob.lineTo(-19, 36);
    bob.cubicTo(-19.5, 20, -14, 10, 0, 10);
    Fill(p, bob, hair, 1.0);
    for (int side : {kLeft, kRight}) Leg(p, pose, side, kSkinA);
    for (int side : {kLeft, kRight}) {
        // Ankle boots.
        const QPointF a = pose.ankle[side];
        const qreal s = Sign(side);
        QPainterPath boot;
        boot.moveTo(a + QPointF(-4.5, -11));
        boot.lineTo(a + QPointF(4.5, -11));
        boot.lineTo(a + QPointF(4.8 + (s > 0 ? 5 : 1), 6));
        boot.quadTo(a + QPointF(s * 2, 10), a + QPointF(-4.8 - (s < 0 ? 5 : 1), 6));
        boot.closeSubpath();
        Fill(p, boot, boots, 1.0);
        Fill(p,
             Polygon(
                 {a + QPointF(-4.8 - (s < 0 ? 5 : 1), 7.5), a + QPointF(4.8 + (s > 0 ? 5 : 1), 7.5),
                  a + QPointF(4.8 + (s > 0 ? 5 : 1), 10), a + QPointF(-4.8 - (s < 0 ? 5 : 1), 10)}),
             boots.darker(160), 0.5);
    }
    Fill(p, Shorts(pose, 4), kLightDenim, 1.0);
    // The seams lie 2.5 above the hem, which Shorts puts at y = 128 for a length of 4.
    Stroke(p,
           Draw()
               .moveTo(0, 112)
               .lineTo(0, 126)
               .moveTo(-17, 125.5)
               .lineTo(-2, 125.5)
               .moveTo(2, 125.5)
               .lineTo(17, 125.5),
           kDenim, 0.8);
    Neck(p, kSkinA);
    // A white top under the open jacket.
    Fill(p, Torso(pose, 56, 96, 112).subtracted(Neckline(2.5, 5.5)), kWhite, 1.0);
    // One torso shape is cut into two jacket fronts. The inner edge moves from x = 6 at the top to
    // 8.5 at the bottom, which leaves the white top visible between them. The outer edge at 30
    // lies well beyond the body, so the side contour stays that of the torso.
    const QPainterPath body = Torso(pose, 56, 98, 116);
    for (int side : {kLeft, kRight}) {
        const qreal s = Sign(side);
        const QPainterPath half =
            body.intersected(Polygon({QPointF(s * 6, 50), QPointF(s * 30, 50), QPointF(s * 30, 120),
                                      QPointF(s * 8.5, 120), QPointF(s * 7.5, 80)}));
        Fill(p, half, jacket, 1.0);
        // The lapel.
        Fill(p,
             Polygon({QPointF(s * 6, 55), QPointF(s * 11, 56), QPointF(s * 13, 66),
                      QPointF(s * 8, 75)}),
             jacket.darker(118), 0.8);
        // A pocket flap.
        Fill(p,
             Polygon({QPointF(s * 10, 104), QPointF(s * 16.5, 104), QPointF(s * 16.5, 107),
                      QPointF(s * 10, 107)}),
             jacket.darker(118), 0.6);
    }
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinA);
        Fill(p, Sleeve(pose, side, 1.95, 11), jacket, 1.0);
        // The cuff ends at 0.95 of the forearm, as the sleeve with its reach of 1.95 does, and is
        // 9.5 wide, the width Sleeve gives its end for 11. The three numbers belong together.
        Fill(p,
             Capsule(Along(pose.elbow[side], pose.wrist[side], 0.78),
                     Along(pose.elbow[side], pose.wrist[side], 0.95), 9.5, 9.5),
             jacket.darker(115), 0.7);
        Hand(p, pose, side, kSkinA);
    }
    Head(p, kSkinA, false);
    // The brows are made lighter than the hair here, where other figures use the hair colour or a
    // darker one, because this hair is already almost black.
    Face(p, kSkinA, hair.lighter(150), true, QColor(80, 60, 50), QColor(200, 20, 40));
    // A straight fringe.
    QPainterPath fringe;
    // The fringe is painted after the face and ends in a straight edge at y = 25, just above the
    // brows at about 25.8, so it does not hide them.
    fringe.moveTo(-17, 36);
    fringe.cubicTo(-18, 20, -11, 10, 0, 10);
    fringe.cubicTo(11, 10, 18, 20, 17, 36);
    fringe.quadTo(14.5, 30, 13.5, 25);
    fringe.lineTo(-13.5, 25);
    fringe.quadTo(-14.5, 30, -17, 36);
    Fill(p, fringe, hair, 1.0);
    Stroke(p, Draw().moveTo(-9, 15).quadTo(-1, 12.4, 7, 14), hair.lighter(230), 1.3);
}

// A young woman in a pink top with a striped scarf.
void PinkTopStripedScarf(QPainter& p) {
    Pose pose;
    pose.elbow = {QPointF(-22, 85), QPointF(21, 86)};
    pose.wrist = {QPointF(-25, 107), QPointF(22, 109)};
    const QColor hair(130, 82, 52);
    const QColor top(250, 146, 190);
    const QColor skirtColour(214, 190, 136);
    LongHairBack(p, hair, 84, 19.5);
    for (int side : {kLeft, kRight}) Leg(p, pose, side, kSkinB);
    for (int side : {kLeft, kRight}) Shoe(p, pose, side, QColor(250, 250, 250), 5);
    // A pleated skirt.
    QPainterPath skirt;
    skirt.moveTo(-11, 96);
    skirt.lineTo(11, 96);
    skirt.lineTo(22, 142);
    skirt.lineTo(-22, 142);
    skirt.closeSubpath();
    Fill(p, skirt, skirtColour, 1.0);
    // The pleats run from t * 10 to t * 21, a little less than the skirt's half widths of 11 and
    // 22, so the lines stay inside it.
    for (qreal t : {-0.66, -0.33, 0.0, 0.33, 0.66}) {
        Stroke(p, Draw().moveTo(t * 10, 99).lineTo(t * 21, 141.5), skirtColour.darker(130), 0.8);
    }
    Neck(p, kSkinB);
    const QPainterPath topPath = Torso(pose, 56, 96, 99).subtracted(Neckline(2, 6));
    Fill(p, topPath, top, 1.0);
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinB);
        Fill(p, Sleeve(pose, side, 0.5, 11), top, 1.0);
        Hand(p, pose, side, kSkinB);
    }
    // The striped scarf: a loop around the neck and two ends hanging down the front.
    const QList<QColor> stripes{QColor(40, 70, 160), kWhite, QColor(230, 50, 60),
                                QColor(250, 200, 60)};
    // With across set the stripes are horizontal and stacked downward from the top; otherwise they
    // stand upright from left to right. Each is 3 wide and the four colours repeat every 12. The
    // band's bounding box decides how many there are: a scarf end from y = 58 to 96 gets 13.
    auto striped = [&](const QPainterPath& band, bool across) {
        Fill(p, band, stripes[0], 0.9);
        p.save();
        p.setClipPath(band, Qt::IntersectClip);
        const QRectF r = band.boundingRect();
        int i = 0;
        for (qreal v = across ? r.top() : r.left(); v < (across ? r.bottom() : r.right());
             v += 3, ++i) {
            const QColor c = stripes[i % stripes.size()];
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            if (across) {
                // The rectangle is 1 longer than the box on either side, so the clip and not the
                // rectangle forms the edge.
                p.drawRect(QRectF(r.left() - 1, v, r.width() + 2, 3));
            } else {
                p.drawRect(QRectF(v, r.top() - 1, 3, r.height() + 2));
            }
        }
        // The clip is lifted before the outline is drawn, since it would cut off the outer half of
        // the line. The outline is needed again because the stripes have covered the inner half of
        // the one made by Fill.
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 50, 110), 0.9));
        p.drawPath(band);
    };
    QPainterPath endA;
    endA.moveTo(-7, 58);
    endA.lineTo(-1, 58);
    endA.lineTo(-2, 96);
    endA.lineTo(-9, 95);
    endA.closeSubpath();
    QPainterPath endB;
    endB.moveTo(1, 58);
    endB.lineTo(7, 58);
    endB.lineTo(9, 86);
    endB.lineTo(2, 88);
    endB.closeSubpath();
    striped(endB, true);
    striped(endA, true);
    for (const QPainterPath* end : {&endA, &endB}) {
        // Fringes at the scarf's ends.
        const QRectF r = end->boundingRect();
        // Four threads are spread evenly, the outer ones 1.5 from the sides. For the end that lies
        // between x = -9 and -1 they hang at about -7.5, -5.8, -4.2 and -2.5. They start 1 above
        // the lower edge so that they join the cloth.
        for (int i = 0; i < 4; ++i) {
            const qreal x = r.left() + 1.5 + i * (r.width() - 3) / 3;
            Stroke(p, Draw().moveTo(x, r.bottom() - 1).lineTo(x, r.bottom() + 3), stripes[0], 0.8);
        }
    }
    // The loop goes on last. It reaches down to y = 58.5 and so covers the upper ends of both
    // hanging pieces, which begin at 58.
    striped(Capsule(QPointF(-10, 54), QPointF(10, 54), 9, 9), false);
    Head(p, kSkinB, false);
    Face(p, kSkinB, hair.darker(130), true, QColor(110, 80, 50), kLips);
    HairFront(p, hair, kRight, 50);
}

// A young woman dressed all in blue denim, with a denim cap.
void DenimOutfitCap(QPainter& p) {
    Pose pose;
    pose.shoulderHalf = 16.5;
    pose.elbow = {QPointF(-23, 84), QPointF(23, 84)};
    pose.wrist = {QPointF(-26, 106), QPointF(25, 107)};
    const QColor hair(110, 66, 38);
    LongHairBack(p, hair, 78, 18);
    for (int side : {kLeft, kRight}) Sneaker(p, pose, side, QColor(70, 110, 200));
    // The jeans are the dark shade, so that they stand out from the jacket and the light shirt.
    Jeans(p, pose, kDarkDenim);
    Neck(p, kSkinA);
    // A light denim shirt under a denim jacket.
    Fill(p, Torso(pose, 56, 96, 112).subtracted(Neckline(3, 5)), kLightDenim, 1.0);
    // The jacket ends at y = 106 and the shirt at 112, so a strip of the lighter shirt shows below
    // it. The hem is 10 below the waist, just past Torso's limit of 9, and therefore has the full
    // hip width; raising it by 2 would narrow it abruptly.
    const QPainterPath jacket = Torso(pose, 56, 96, 106);
    for (int side : {kLeft, kRight}) {
        const qreal s = Sign(side);
        // Each front keeps what lies more than 5 from the middle, which leaves the shirt open to
        // view between them. The buttons drawn after this loop sit at x = 5.5, on the edge of the
        // right front.
        const QPainterPath half = jacket.intersected(Polygon(
            {QPointF(s * 5, 50), QPointF(s * 30, 50), QPointF(s * 30, 110), QPointF(s * 5, 110)}));
        Fill(p, half, kDenim, 1.0);
        // Chest pocket with a flap and a button, and a collar.
        Fill(p,
             Polygon({QPointF(s * 7, 70), QPointF(s * 14, 70), QPointF(s * 14, 74),
                      QPointF(s * 10.5, 76), QPointF(s * 7, 74)}),
             kDenim.darker(115), 0.7);
        Dot(p, QPointF(s * 10.5, 73.5), 0.9, 0.9, QColor(230, 190, 100));
        Fill(p,
             Polygon({QPointF(s * 4, 54), QPointF(s * 12, 55), QPointF(s * 11, 62),
                      QPointF(s * 6, 65)}),
             kDenim.lighter(112), 0.7);
        QPainterPath seam;
        seam.moveTo(QPointF(s * 6, 96));
        seam.lineTo(QPointF(s * 10, 96));
        Stroke(p, seam, kStitch, 0.6);
    }
    for (qreal y : {80.0, 90.0, 100.0}) Dot(p, QPointF(5.5, y), 0.9, 0.9, QColor(230, 190, 100));
    for (int side : {kLeft, kRight}) {
        Arm(p, pose, side, kSkinA);
        Fill(p, Sleeve(pose, side, 1.95, 11), kDenim, 1.0);
        // The cuff stretches from 0.8 to 0.97 of the forearm, slightly past the sleeve's end at
        // 0.95, so that it covers that edge.
        Fill(p,
             Capsule(Along(pose.elbow[side], pose.wrist[side], 0.8),
                     Along(pose.elbow[side], pose.wrist[side], 0.97), 9.5, 9.5),
             kLightDenim, 0.7);
        Hand(p, pose, side, kSkinA);
    }
    Head(p, kSkinA, false);
    Face(p, kSkinA, hair.darker(120), true, QColor(60, 100, 170), kLips);
    HairFront(p, hair, kLeft, 46);
    // The cap comes after the front hair, so the hair shows only below its rim.
    Cap(p, kDenim, kStitch);
}

}  // namespace

QImage DrawFiguresPicture() {
    QImage image(1024, 199, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the black has to be painted before the figures are
    // drawn on it.
    image.fill(Qt::black);
    QPainter p(&image);
    // Set once, before the loop: the save and restore around each figure keep it in force for all
    // nine.
    p.setRenderHint(QPainter::Antialiasing, true);
    using Figure = void (*)(QPainter&);
    // The order in the array is the order in the picture, from left to right. The 9 in the slot
    // width and in the loop has to match the number of entries.
    const Figure figures[] = {
        Boy,           MagentaDress,    LaceDressParasol,    RedTopShorts,  DenimWrapSkirt,
        PinkHeadscarf, RedJacketShorts, PinkTopStripedScarf, DenimOutfitCap};
    const qreal slot = 1024.0 / 9;
    for (int i = 0; i < 9; ++i) {
        p.save();
        // This moves x = 0 to the middle of the figure's slot, which is about 113.8 wide: the
        // first lies at 56.9, the fifth at 512 and the last at 967.1. Nothing clips a figure to
        // its slot, so it has to stay within about 56.9 to either side; the parasol, the widest
        // part, reaches about 50 to the left.
        p.translate(slot * (i + 0.5), 0);
        figures[i](p);
        // Without this the shifts would add up and the later figures would land outside the
        // picture. It also discards the pen and brush the figure left behind.
        p.restore();
    }
    // The painter is ended before the image is returned, so that no active painter still refers to
    // it.
    p.end();
    return image;
}

}  // namespace artgen
