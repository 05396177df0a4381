/*
 * Paints the two built-in figures, a parrot and a woman, from a pose of numeric fields, using
 * vector shapes only. render() prepares a transparent image and calls paint(), which fits the
 * figure's drawing box to the definition's size and picks the painter by art name. Both figure
 * painters put the origin at the feet with y growing downwards, so body parts have negative y, and
 * draw from back to front. The order of the drawing calls therefore decides what covers what. Eyes
 * and props are shared by both figures; wings and arms take their angle from limbAngle.
 */
#include "characterart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace vk
{

namespace
{

using F = PoseField;

// Shared by both figures, so changing it alters the contour of each of them.
const QColor kOutline(40, 34, 40);

QPen outlinePen(double w = 1.3)
{
    return QPen(kOutline, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Wing and arm angle: the limb hangs down at rest and points straight up at 1.
double limbAngle(double raise)
{
    // Degrees away from straight down: 0 gives 12, 0.5 gives 96 (about level) and 1 gives 180. The
    // clamp lets a pose overshoot a little, from -21.6 to 213.6, without spinning the limb round.
    return 12 + qBound(-0.2, raise, 1.2) * 168;
}

// c is the eye's centre, with rx and ry its half sizes. closed runs from 0 (open) to 1 (shut);
// lookX and lookY shift the iris as fractions of the eye's size. lashes selects the almond shape
// with a lash line, otherwise the eye is a plain outlined ellipse.
void drawEye(QPainter &p, QPointF c, double rx, double ry, double closed, double lookX, double lookY,
             QColor iris, QColor lid, bool lashes)
{
    closed = qBound(0.0, closed, 1.0);
    p.save();
    QPainterPath white;
    if (lashes) {
        // Almond shape for the woman's eye.
        white.moveTo(c.x() - rx, c.y() + ry * 0.1);
        white.cubicTo(c.x() - rx * 0.6, c.y() - ry * 1.15, c.x() + rx * 0.6, c.y() - ry * 1.15, c.x() + rx,
                      c.y() - ry * 0.05);
        white.cubicTo(c.x() + rx * 0.6, c.y() + ry * 1.0, c.x() - rx * 0.6, c.y() + ry * 1.0, c.x() - rx,
                      c.y() + ry * 0.1);
    } else {
        white.addEllipse(c, rx, ry);
    }
    // From 0.95 on the eye is drawn as a single curve, since the lid would leave only a sliver of
    // white.
    if (closed < 0.95) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(white);
        // The clip keeps the iris and the lid's rectangle inside the white, however far the look
        // or the blink moves them.
        p.setClipPath(white);
        // At lookX 1 an eye with rx 7 shifts its iris by 2.45 units, so part of it stays in the
        // middle of the white.
        const QPointF ic(c.x() + lookX * rx * 0.35, c.y() + lookY * ry * 0.3 + (lashes ? ry * 0.05 : 0));
        const double ir = lashes ? ry * 0.74 : rx * 0.55;
        QRadialGradient g(ic.x(), ic.y() - ir * 0.3, ir * 1.2);
        g.setColorAt(0, iris.lighter(150));
        g.setColorAt(0.7, iris);
        g.setColorAt(1, iris.darker(170));
        p.setBrush(g);
        p.setPen(QPen(iris.darker(220), 0.6));
        p.drawEllipse(ic, ir, ir);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 12, 18));
        p.drawEllipse(ic, ir * 0.5, ir * 0.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ic.x() - ir * 0.35, ic.y() - ir * 0.4), ir * 0.3, ir * 0.3);
        p.drawEllipse(QPointF(ic.x() + ir * 0.35, ic.y() + ir * 0.35), ir * 0.13, ir * 0.13);
        // The lid comes down from the top.
        if (closed > 0.02) {
            p.setBrush(lid);
            // The lid is a rectangle hung from above the eye. With ry 8 and closed 0.5 it starts
            // 9.6 above the centre and is 9.2 high, so it ends just above the middle.
            const double top = c.y() - ry * 1.2;
            p.drawRect(QRectF(c.x() - rx * 1.2, top, rx * 2.4, (ry * 2.3) * closed));
        }
        // The clip has to go before the outline is stroked, or the outer half of the line would be
        // cut away.
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        if (lashes) {
            QPainterPath lash;
            // The lash line sinks with the lid: its height is 1.15 ry above the centre when open
            // and 0.1 ry above it at closed 0.5. The qMin below holds it at the centre from there
            // on, so it never sags below the eye's middle.
            const double y0 = c.y() - ry * 1.15 + ry * 2.1 * closed;
            lash.moveTo(c.x() - rx * 1.05, c.y() + ry * 0.15);
            lash.cubicTo(c.x() - rx * 0.6, qMin(y0, c.y()) - ry * 0.1, c.x() + rx * 0.5,
                         qMin(y0, c.y()) - ry * 0.1, c.x() + rx * 1.1, c.y() - ry * 0.1);
            p.setPen(QPen(QColor(45, 25, 25), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(lash);
            // The flick sits at the outer corner; the caller mirrors the other eye.
            p.drawLine(QPointF(c.x() - rx * 1.0, c.y() + ry * 0.05),
                       QPointF(c.x() - rx * 1.35, c.y() - ry * 0.4));
        } else {
            p.setPen(outlinePen(1.1));
            p.drawPath(white);
        }
    } else {
        // Closed: a soft curved line.
        p.setPen(
            QPen(lashes ? QColor(45, 25, 25) : kOutline, lashes ? 1.6 : 1.4, Qt::SolidLine, Qt::RoundCap));
        QPainterPath l;
        l.moveTo(c.x() - rx, c.y());
        l.quadTo(c.x(), c.y() + ry * 0.7, c.x() + rx, c.y());
        p.drawPath(l);
    }
    p.restore();
}

// Props held or shown beside the figure; hand is where a held prop sits, side where a sign floats.
void drawProp(QPainter &p, const QString &prop, double amount, QPointF chest, QPointF hand, QPointF side,
              double scale)
{
    // Amounts up to 0.01 count as absent, which also spares the drawing at the very start or end
    // of a fade.
    if (prop.isEmpty() || amount <= 0.01)
        return;
    p.save();
    // Multiplies the painter's current opacity instead of replacing it, so a prop fades in or out
    // with amount and still respects any transparency already set.
    p.setOpacity(p.opacity() * qBound(0.0, amount, 1.0));
    // The name also selects the anchor: book and paper sit at the chest, pencil and bell in the
    // hand, and the remaining props float at side. After the translate, each shape is drawn around
    // its own origin.
    if (prop == QLatin1String("book") || prop == QLatin1String("paper")) {
        p.translate(chest);
        p.scale(scale, scale);
        if (prop == QLatin1String("book")) {
            // An open book, two pages with a red cover behind.
            p.setPen(outlinePen(1.1));
            p.setBrush(QColor(170, 40, 45));
            p.drawRoundedRect(QRectF(-23, -15, 46, 28), 2, 2);
            // The two darker stops at 0.48 and 0.52 shade the gutter between the pages.
            QLinearGradient pg(-22, 0, 22, 0);
            pg.setColorAt(0, QColor(250, 246, 232));
            pg.setColorAt(0.48, QColor(225, 218, 196));
            pg.setColorAt(0.52, QColor(225, 218, 196));
            pg.setColorAt(1, QColor(250, 246, 232));
            p.setBrush(pg);
            QPainterPath pages;
            pages.moveTo(-21, -13);
            pages.quadTo(-10, -16, 0, -12);
            pages.quadTo(10, -16, 21, -13);
            pages.lineTo(21, 10);
            pages.quadTo(10, 7, 0, 11);
            pages.quadTo(-10, 7, -21, 10);
            pages.closeSubpath();
            p.drawPath(pages);
            p.drawLine(QPointF(0, -12), QPointF(0, 11));
            p.setPen(QPen(QColor(120, 120, 140), 0.8));
            for (int i = 0; i < 4; ++i) {
                const double y = -7 + i * 4.5;
                p.drawLine(QPointF(-17, y), QPointF(-4, y + 0.5));
                p.drawLine(QPointF(4, y + 0.5), QPointF(17, y));
            }
        } else {
            p.setPen(outlinePen(1.0));
            p.setBrush(QColor(252, 252, 246));
            p.rotate(-6);
            p.drawRect(QRectF(-17, -14, 34, 26));
            p.setPen(QPen(QColor(90, 110, 170), 0.8));
            // The fourth line stops at 2 instead of 13, like the short last line of a paragraph.
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(-13, -8 + i * 5), QPointF(i == 3 ? 2 : 13, -8 + i * 5));
        }
    } else if (prop == QLatin1String("pencil")) {
        p.translate(hand);
        p.scale(scale, scale);
        // The origin is the gripping point, so the pencil turns around the hand, with the shaft
        // above it and the tip reaching 6 units beyond.
        p.rotate(35);
        p.setPen(outlinePen(0.9));
        p.setBrush(QColor(250, 200, 40));
        p.drawRect(QRectF(-2.5, -18, 5, 18));
        p.setBrush(QColor(240, 150, 150));
        p.drawRect(QRectF(-2.5, -22, 5, 4));
        p.setBrush(QColor(235, 205, 160));
        QPainterPath tip;
        tip.moveTo(-2.5, 0);
        tip.lineTo(2.5, 0);
        tip.lineTo(0, 6);
        tip.closeSubpath();
        p.drawPath(tip);
    } else if (prop == QLatin1String("bell")) {
        p.translate(hand);
        p.scale(scale, scale);
        // Rotates around the hand as well; the handle and the bell's body both lie above that
        // point, and the clapper just below it.
        p.rotate(-20);
        QLinearGradient g(-8, 0, 8, 0);
        g.setColorAt(0, QColor(200, 150, 30));
        g.setColorAt(0.4, QColor(255, 225, 110));
        g.setColorAt(1, QColor(180, 120, 20));
        p.setPen(outlinePen(1.0));
        p.setBrush(QColor(110, 70, 40));
        p.drawRoundedRect(QRectF(-1.5, -20, 3, 8), 1, 1);
        p.setBrush(g);
        QPainterPath b;
        b.moveTo(-4, -12);
        b.cubicTo(-5, -6, -7, -2, -10, 2);
        b.lineTo(10, 2);
        b.cubicTo(7, -2, 5, -6, 4, -12);
        b.closeSubpath();
        p.drawPath(b);
        p.drawEllipse(QPointF(0, 3.5), 2, 2);
        p.setPen(QPen(QColor(255, 200, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
        // The short strokes on both sides suggest ringing; they belong to the picture and do not
        // move on their own.
        p.drawLine(QPointF(-13, -8), QPointF(-17, -11));
        p.drawLine(QPointF(13, -8), QPointF(17, -11));
        p.drawLine(QPointF(-14, -1), QPointF(-18, -1));
        p.drawLine(QPointF(14, -1), QPointF(18, -1));
    } else {
        p.translate(side);
        p.scale(scale, scale);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        // A pixel size follows the painter's scale along with the shapes, whereas a point size
        // would also depend on the device's resolution.
        f.setPixelSize(20);
        p.setFont(f);
        if (prop == QLatin1String("bulb")) {
            QRadialGradient g(0, -4, 14);
            g.setColorAt(0, QColor(255, 255, 210));
            g.setColorAt(0.6, QColor(255, 235, 90));
            // Ends in alpha 0, so the glow fades into the background instead of stopping at a hard
            // edge.
            g.setColorAt(1, QColor(255, 200, 40, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(0, -4), 15, 15);
            p.setPen(outlinePen(1.0));
            p.setBrush(QColor(255, 240, 140));
            p.drawEllipse(QPointF(0, -5), 7, 7.5);
            p.setBrush(QColor(160, 160, 170));
            p.drawRect(QRectF(-3.5, 2, 7, 5));
        } else if (prop == QLatin1String("sparkle") || prop == QLatin1String("heart")) {
            p.setPen(outlinePen(0.8));
            // Four-pointed star: eight corners 45 degrees apart, alternating between the full
            // radius and 0.35 of it, beginning at the top. For r 8 the inner corners lie 2.8 from
            // the centre.
            auto star = [&](QPointF c, double r, QColor col) {
                QPainterPath s;
                for (int i = 0; i < 8; ++i) {
                    const double a = i * M_PI / 4 - M_PI / 2;
                    const double rr = (i % 2) ? r * 0.35 : r;
                    const QPointF pt(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
                    i ? s.lineTo(pt) : s.moveTo(pt);
                }
                s.closeSubpath();
                p.setBrush(col);
                p.drawPath(s);
            };
            if (prop == QLatin1String("heart")) {
                QPainterPath h;
                h.moveTo(0, 6);
                h.cubicTo(-12, -2, -7, -13, 0, -6);
                h.cubicTo(7, -13, 12, -2, 0, 6);
                p.setBrush(QColor(235, 70, 100));
                p.drawPath(h);
            } else {
                star(QPointF(0, 0), 8, QColor(255, 225, 80));
                star(QPointF(-11, 10), 4.5, QColor(255, 245, 170));
                star(QPointF(9, -11), 3.5, QColor(255, 245, 170));
            }
        } else {
            // A round sign with "!", "?" or a music note.
            const QString text = prop == QLatin1String("exclaim")    ? QStringLiteral("!")
                                 : prop == QLatin1String("question") ? QStringLiteral("?")
                                 : prop == QLatin1String("note")     ? QString(QChar(0x266A))
                                                                     : QStringLiteral("z");
            // The music note and the "z" share the violet. "z" is also what any unrecognised prop
            // name ends up as, so a misspelt name still shows a sign rather than nothing.
            const QColor col = prop == QLatin1String("exclaim")    ? QColor(230, 60, 50)
                               : prop == QLatin1String("question") ? QColor(60, 110, 220)
                                                                   : QColor(120, 80, 190);
            p.setPen(outlinePen(1.0));
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawEllipse(QPointF(0, -2), 11, 11);
            p.setPen(col);
            p.drawText(QRectF(-11, -13, 22, 22), Qt::AlignCenter, text);
        }
    }
    // Must come before the pencil is drawn: hand is given in the caller's coordinates, which the
    // chest translation and scale above would distort. The recursion ends after one step because
    // the inner call's prop is not "paper".
    p.restore();
    // Writing needs the pencil in hand as well.
    if (prop == QLatin1String("paper"))
        drawProp(p, QStringLiteral("pencil"), amount, chest, hand, side, scale);
}

// ---------------------------------------------------------------- Peedy, a parrot

struct ParrotColours {
    // The shades reach the painting both directly and through lighter() and darker(), so one
    // changed value also shifts the gradients and lines derived from it.
    QColor body{72, 178, 72}, bodyDark{30, 110, 50}, belly{178, 222, 90}, wing{40, 120, 190},
        wingTip{30, 70, 160}, shoulder{230, 60, 50}, beak{250, 190, 50}, beakDark{200, 110, 20},
        feet{240, 150, 80}, crest{235, 70, 50}, crestTip{255, 200, 60};
};

// Draws one wing around its shoulder point. Only the left wing's shape is described; the right one
// is its mirror image. bend turns the whole wing back by up to 45 degrees at 1, as it has no
// elbow.
void drawWing(QPainter &p, const ParrotColours &c, QPointF shoulder, double angle, double bend, bool left)
{
    p.save();
    p.translate(shoulder);
    // A positive angle turns clockwise on screen, which swings a downward wing to the left. The
    // right wing therefore needs the negated angle to move outward.
    p.rotate(left ? angle - bend * 45 : -(angle - bend * 45));
    // Set after the rotation, so the shape is mirrored first and then turned; the other way round
    // the mirror would reverse the swing.
    if (!left)
        p.scale(-1, 1);
    // The wing points down (+y) from the shoulder, bulging outward (-x).
    QPainterPath w;
    // The curve ends where it began, at (6, -2), so the outline closes without closeSubpath.
    w.moveTo(6, -2);
    w.cubicTo(-4, -8, -15, 4, -15, 18);
    w.cubicTo(-15, 30, -10, 40, -2, 50);
    // Feather tips along the inner edge.
    w.quadTo(0, 46, 2, 44);
    w.quadTo(3, 46, 6, 44);
    w.quadTo(6, 40, 8, 36);
    w.quadTo(10, 34, 10, 30);
    w.cubicTo(12, 20, 12, 8, 6, -2);
    // Runs along the wing in its own coordinates, so the body colour stays at the shoulder and the
    // dark tip at the end in any position.
    QLinearGradient g(0, -4, 0, 50);
    g.setColorAt(0, c.body);
    g.setColorAt(0.45, c.body.darker(110));
    g.setColorAt(0.7, c.wing);
    g.setColorAt(1, c.wingTip);
    p.setPen(outlinePen(1.3));
    p.setBrush(g);
    p.drawPath(w);
    // Red shoulder patch and feather lines.
    p.setPen(Qt::NoPen);
    p.setBrush(c.shoulder);
    QPainterPath patch;
    patch.moveTo(5, 0);
    patch.cubicTo(-4, -4, -11, 4, -11, 12);
    patch.cubicTo(-6, 10, 2, 10, 8, 8);
    patch.closeSubpath();
    p.drawPath(patch);
    p.setPen(QPen(c.wingTip.darker(150), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-9, 26), QPointF(-1, 46));
    p.drawLine(QPointF(-4, 24), QPointF(3, 42));
    p.drawLine(QPointF(1, 22), QPointF(7, 36));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-12, 14), QPointF(-11, 28));
    p.restore();
}

// Draws tail, feet, body, head, wings and prop in that order. Bob, Lean and Squash are set on the
// painter at the start and so move the whole bird; Tilt acts inside the head's own save and
// restore.
void paintParrot(QPainter &p, const CharacterPose &pose)
{
    const ParrotColours c;
    p.save();
    // Moves the origin to the feet: the middle of the 160 wide box and 7 units above its lower
    // edge. A negative Bob lifts the bird.
    p.translate(80, 121 + pose[F::Bob]);
    // A little smaller than the box, so the crest stays inside when he jumps.
    p.scale(0.94, 0.94);
    p.rotate(pose[F::Lean]);
    // A positive value makes the figure taller and, by half as much, narrower: 0.1 gives 1.1 in
    // height and 0.95 in width. Since the origin is at the feet, they stay on the ground.
    p.scale(1 - pose[F::Squash] * 0.5, 1 + pose[F::Squash]);

    // Tail, behind everything.
    p.setPen(outlinePen(1.1));
    const QColor tails[] = {c.wingTip, c.shoulder, c.wing};
    const double tailX[] = {-7, 7, 0};
    // The middle feather comes last in the arrays and so lies over the two outer ones.
    for (int i = 0; i < 3; ++i) {
        QPainterPath t;
        t.moveTo(-4, -26);
        t.cubicTo(tailX[i] - 5, -10, tailX[i] - 4, 0, tailX[i], 5);
        t.cubicTo(tailX[i] + 4, 0, tailX[i] + 5, -10, 4, -26);
        t.closeSubpath();
        p.setBrush(tails[i]);
        p.drawPath(t);
    }

    // Feet.
    p.setBrush(c.feet);
    // s mirrors the foot to either side, and each foot is three overlapping toes.
    for (int s : {-1, 1}) {
        for (int toe = -1; toe <= 1; ++toe)
            p.drawEllipse(QPointF(s * 10 + toe * 4.2, -2.5), 3, 3.2);
    }

    // Body.
    QRadialGradient bg(-10, -52, 50);
    // The highlight lies left of and above the body's centre, and the head's gradient is offset
    // the same way, so both seem lit from one side.
    bg.setColorAt(0, c.body.lighter(130));
    bg.setColorAt(0.6, c.body);
    bg.setColorAt(1, c.bodyDark);
    p.setBrush(bg);
    p.setPen(outlinePen(1.5));
    p.drawEllipse(QPointF(0, -35), 28, 32);
    QRadialGradient belly(0, -38, 26);
    belly.setColorAt(0, c.belly.lighter(112));
    belly.setColorAt(1, c.belly);
    p.setPen(Qt::NoPen);
    p.setBrush(belly);
    p.drawEllipse(QPointF(0, -30), 17, 23);
    p.setPen(QPen(c.belly.darker(125), 0.8));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 3; ++row)
        for (int k = -1; k <= 1; ++k) {
            // Odd rows shift by half a step, so the feather marks interleave like scales.
            const double x = k * 8 + (row % 2 ? 4 : 0);
            if (qAbs(x) < 13)
                p.drawArc(QRectF(x - 4, -42 + row * 10, 8, 6), 200 * 16, 140 * 16);
        }

    // Head, pivoting at the neck.
    p.save();
    // From here to the matching restore the neck is the origin, so Tilt turns crest, face and beak
    // together. A shape added outside this block would not follow the head.
    p.translate(0, -62);
    p.rotate(pose[F::Tilt]);
    const QPointF hc(0, -15);
    // Crest feathers.
    p.setPen(outlinePen(1.1));
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(hc.x() + (i - 1) * 5, hc.y() - 22);
        // The three feathers fan out at -25, -3 and 19 degrees, and each turns 8 more when Brows
        // is 1. They are drawn before the head so that it hides their roots.
        p.rotate(-25 + i * 22 + pose[F::Brows] * 8);
        QPainterPath f;
        f.moveTo(-3.5, 4);
        // The middle feather is 3 units longer than its neighbours.
        f.cubicTo(-6, -6, -3, -14, 0, -17 - (i == 1 ? 3 : 0));
        f.cubicTo(3, -14, 6, -6, 3.5, 4);
        f.closeSubpath();
        QLinearGradient fg(0, 4, 0, -18);
        fg.setColorAt(0, c.crest);
        fg.setColorAt(1, c.crestTip);
        p.setBrush(fg);
        p.drawPath(f);
        p.restore();
    }
    QRadialGradient hg(hc.x() - 9, hc.y() - 12, 34);
    hg.setColorAt(0, c.body.lighter(140));
    hg.setColorAt(0.55, c.body);
    hg.setColorAt(1, c.bodyDark);
    p.setBrush(hg);
    p.setPen(outlinePen(1.5));
    p.drawEllipse(hc, 25, 23);
    // Pale face patch around the eyes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 245, 200));
    p.drawEllipse(QPointF(hc.x() - 10, hc.y() - 3), 10, 10.5);
    p.drawEllipse(QPointF(hc.x() + 10, hc.y() - 3), 10, 10.5);
    p.setBrush(QColor(255, 140, 120, 90));
    p.drawEllipse(QPointF(hc.x() - 17, hc.y() + 7), 5, 3.2);
    p.drawEllipse(QPointF(hc.x() + 17, hc.y() + 7), 5, 3.2);
    drawEye(p, QPointF(hc.x() - 9.5, hc.y() - 4), 7, 8, pose[F::Eyes], pose[F::LookX], pose[F::LookY],
            QColor(70, 45, 25), c.body, false);
    drawEye(p, QPointF(hc.x() + 9.5, hc.y() - 4), 7, 8, pose[F::Eyes], pose[F::LookX], pose[F::LookY],
            QColor(70, 45, 25), c.body, false);
    // Brows.
    p.setPen(QPen(c.bodyDark.darker(130), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Raising Brows from 0 to 1 lifts the inner ends by 3 units but the outer ends by only 2,
    // because the lines below add Brows back there. The slant changes along with the height.
    const double by = hc.y() - 15 - pose[F::Brows] * 3;
    p.drawLine(QPointF(hc.x() - 14, by + 1 + pose[F::Brows]), QPointF(hc.x() - 5, by - 1));
    p.drawLine(QPointF(hc.x() + 14, by + 1 + pose[F::Brows]), QPointF(hc.x() + 5, by - 1));

    // Beak: the lower part drops as the mouth opens.
    const double open = qBound(0.0, pose[F::Mouth], 1.0);
    const QPointF bc(hc.x(), hc.y() + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 30, 40));
    // The dark mouth is drawn first, then the lower beak and last the upper one, so the opening
    // shows only where the two halves part.
    p.drawEllipse(QPointF(bc.x(), bc.y() + 8 + open * 4), 5.5, 2 + open * 6);
    QPainterPath lower;
    // At full opening the lower beak's corners sink by 8 units while its tip's control point sinks
    // by 10, so the beak drops and lengthens a little. The upper beak does not depend on open.
    lower.moveTo(bc.x() - 6, bc.y() + 5 + open * 8);
    lower.quadTo(bc.x(), bc.y() + 16 + open * 10, bc.x() + 6, bc.y() + 5 + open * 8);
    lower.quadTo(bc.x(), bc.y() + 7 + open * 8, bc.x() - 6, bc.y() + 5 + open * 8);
    p.setPen(outlinePen(1.1));
    p.setBrush(c.beakDark);
    p.drawPath(lower);
    QPainterPath upper;
    upper.moveTo(bc.x() - 8, bc.y() + 3);
    upper.cubicTo(bc.x() - 9, bc.y() - 5, bc.x() + 9, bc.y() - 5, bc.x() + 8, bc.y() + 3);
    upper.cubicTo(bc.x() + 7, bc.y() + 10, bc.x() + 3, bc.y() + 14, bc.x() + 0.5, bc.y() + 16);
    upper.cubicTo(bc.x() - 1, bc.y() + 12, bc.x() - 4, bc.y() + 8, bc.x() - 8, bc.y() + 3);
    QLinearGradient bg2(bc.x() - 8, bc.y() - 4, bc.x() + 6, bc.y() + 14);
    bg2.setColorAt(0, c.beak.lighter(120));
    bg2.setColorAt(0.6, c.beak);
    bg2.setColorAt(1, c.beakDark);
    p.setBrush(bg2);
    p.drawPath(upper);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(bc.x() - 4, bc.y() - 1), QPointF(bc.x() + 1, bc.y() - 2));
    p.setPen(QPen(c.beakDark.darker(140), 0.9));
    p.drawPoint(QPointF(bc.x() - 3, bc.y() + 1));
    p.drawPoint(QPointF(bc.x() + 3, bc.y() + 1));
    // Back to body coordinates; wings and props follow the body and ignore the head's tilt.
    p.restore();

    // Wings in front of the body.
    drawWing(p, c, QPointF(-23, -53), limbAngle(pose[F::ArmL]), pose[F::BendL], true);
    drawWing(p, c, QPointF(23, -53), limbAngle(pose[F::ArmR]), pose[F::BendR], false);

    // Wing tip of the right wing for held props.
    const double ar = qDegreesToRadians(-(limbAngle(pose[F::ArmR]) - pose[F::BendR] * 45));
    // A point 44 units down the 50 unit wing, using the same angle as drawWing, so the two
    // formulas have to change together. With the wing at rest (12 degrees) it lies near (32, -10).
    const QPointF hand(23 - std::sin(ar) * 44, -53 + std::cos(ar) * 44);
    // Drawn last, so a prop covers the wings. It is still inside the body's transform and leans
    // and stretches with the bird.
    drawProp(p, pose.prop, pose.propAmount, QPointF(0, -30), hand, QPointF(40, -95), 1.0);
    p.restore();
}

// ---------------------------------------------------------------- Miku, a young woman

struct WomanColours {
    QColor skin{252, 222, 200}, skinShade{232, 180, 160}, hair{110, 58, 36}, hairLight{170, 100, 60},
        top{70, 130, 200}, topDark{40, 80, 150}, collar{250, 250, 255}, skirt{50, 55, 90}, legs{70, 60, 75},
        shoes{140, 45, 50}, iris{60, 120, 90};
};

// Draws an arm of two straight segments, 25 and 23 units long, from shoulder to hand. Coordinates
// are the body's, with x 0 on its middle line, which the choice of the hand's position relies on.
// handOut may be null; otherwise it receives the end of the forearm.
void drawArm(QPainter &p, const WomanColours &c, QPointF shoulder, double raise, double bend, bool left,
             QPointF *handOut)
{
    const double upper = 25, fore = 23;
    // Mirrored by sign: a positive angle leads to smaller x, so each arm swings away from the body
    // when raised.
    const double a1 = qDegreesToRadians(left ? limbAngle(raise) : -limbAngle(raise));
    const QPointF elbow(shoulder.x() - std::sin(a1) * upper, shoulder.y() + std::cos(a1) * upper);
    // The elbow bends the hand in toward the body or the head, whichever way the arm points.
    const double bendRad = qDegreesToRadians(qBound(0.0, bend, 1.0) * 135);
    // The forearm's end for a given absolute angle, measured like a1 from straight down.
    auto handAt = [&](double a2) {
        return QPointF(elbow.x() - std::sin(a2) * fore, elbow.y() + std::cos(a2) * fore);
    };
    // A full bend is 135 degrees, and it can fold to either side of the upper arm; both results
    // are worked out here.
    const QPointF h1 = handAt(a1 + bendRad), h2 = handAt(a1 - bendRad);
    // The lower score wins, favouring a hand near the middle line and higher up, since y is
    // negative upwards. For the left arm at rest with bend 1, the candidates are about (-38, -155)
    // with -40 and (-6, -148) with -68, so the second is taken and the hand comes to the chest.
    const QPointF hand = (qAbs(h1.x()) + 0.5 * h1.y() <= qAbs(h2.x()) + 0.5 * h2.y()) ? h1 : h2;
    Q_UNUSED(left);
    if (handOut)
        *handOut = hand;
    QPainterPath arm;
    arm.moveTo(shoulder);
    arm.lineTo(elbow);
    arm.lineTo(hand);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice, dark at 10.5 and then in the sleeve's colour at 8, which
    // leaves a 1.25 wide contour on both sides without building an outline shape.
    p.setPen(QPen(kOutline, 10.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arm);
    p.setPen(QPen(c.top, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arm);
    p.setPen(QPen(c.top.lighter(125), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder + QPointF(left ? -1.5 : 1.5, 2), elbow + QPointF(left ? -1.5 : 1.5, 0));
    // Cuff and hand.
    const QPointF cuff = elbow + (hand - elbow) * 0.82;
    p.setPen(outlinePen(1.0));
    p.setBrush(c.skin);
    // The hand's circle is centred slightly past the forearm's end, so that it sticks out of the
    // sleeve.
    p.drawEllipse(hand + (hand - elbow) * 0.12, 4.6, 4.6);
    p.setPen(QPen(c.collar, 3, Qt::SolidLine, Qt::RoundCap));
    // A single point, which the round pen turns into a dot 3 units wide.
    p.drawPoint(cuff);
}

// Draws from back to front: rear hair, legs, skirt, neck, torso, head, arms and prop. As with the
// parrot, the pose's Bob, Lean and Squash act on the whole figure, and Tilt on the head.
void paintWoman(QPainter &p, const CharacterPose &pose)
{
    const WomanColours c;
    p.save();
    // Puts the origin between the feet, centred in the 128 by 256 box and 6 units above its lower
    // edge.
    p.translate(64, 250 + pose[F::Bob]);
    p.rotate(pose[F::Lean]);
    p.scale(1 - pose[F::Squash] * 0.5, 1 + pose[F::Squash]);

    const double tilt = pose[F::Tilt];
    // Long hair behind the shoulders, swinging a little with the head.
    p.save();
    p.translate(0, -176);
    // The rear hair turns by half the head's tilt, so it lags behind. It needs its own transform
    // because it must be painted before the body, long before the head.
    p.rotate(tilt * 0.5);
    QPainterPath back;
    back.moveTo(0, -61);
    back.cubicTo(-31, -61, -33, -30, -29, 0);
    back.cubicTo(-31, 20, -32, 35, -27, 44);
    back.quadTo(-18, 49, -10, 42);
    back.lineTo(10, 42);
    back.quadTo(18, 49, 27, 44);
    back.cubicTo(32, 35, 31, 20, 29, 0);
    back.cubicTo(33, -30, 31, -61, 0, -61);
    QLinearGradient hg(0, -60, 0, 46);
    hg.setColorAt(0, c.hair.lighter(115));
    hg.setColorAt(1, c.hair.darker(130));
    p.setPen(outlinePen(1.3));
    p.setBrush(hg);
    p.drawPath(back);
    p.restore();

    // Legs and shoes.
    for (int s : {-1, 1}) {
        // The s * factors mirror leg and shoe. The legs begin at y -84, above the skirt's hem, and
        // the skirt painted afterwards hides their upper ends.
        QPainterPath leg;
        leg.moveTo(s * 4, -84);
        leg.lineTo(s * 14, -84);
        leg.cubicTo(s * 14, -50, s * 12, -30, s * 11, -10);
        leg.lineTo(s * 5, -10);
        leg.cubicTo(s * 5, -30, s * 4, -50, s * 4, -84);
        p.setPen(outlinePen(1.1));
        p.setBrush(c.legs);
        p.drawPath(leg);
        QPainterPath shoe;
        shoe.moveTo(s * 4.5, -12);
        shoe.lineTo(s * 11.5, -12);
        shoe.quadTo(s * 16, -4, s * 15, -1);
        shoe.lineTo(s * 4, -1);
        shoe.closeSubpath();
        p.setBrush(c.shoes);
        p.drawPath(shoe);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
        p.drawLine(QPointF(s * 7, -9), QPointF(s * 11, -9));
    }

    // Skirt with pleats.
    QPainterPath skirt;
    skirt.moveTo(-17, -122);
    skirt.lineTo(17, -122);
    skirt.cubicTo(22, -108, 28, -92, 31, -80);
    skirt.quadTo(0, -74, -31, -80);
    skirt.cubicTo(-28, -92, -22, -108, -17, -122);
    QLinearGradient sg(-30, 0, 30, 0);
    sg.setColorAt(0, c.skirt.darker(120));
    sg.setColorAt(0.4, c.skirt.lighter(125));
    sg.setColorAt(1, c.skirt.darker(130));
    p.setPen(outlinePen(1.3));
    p.setBrush(sg);
    p.drawPath(skirt);
    p.setPen(QPen(c.skirt.darker(170), 0.9));
    // The pleats start 6 units apart at the waist and end 12 apart at the hem, following the
    // skirt's flare.
    for (int k = -2; k <= 2; ++k)
        p.drawLine(QPointF(k * 6, -118), QPointF(k * 12, -78));

    // Neck and torso.
    p.setPen(outlinePen(1.1));
    p.setBrush(c.skinShade);
    // The neck is longer than what remains visible: the torso covers its lower end and the face
    // its upper end, so no gap opens when the head tilts.
    p.drawRect(QRectF(-5, -184, 10, 20));
    QPainterPath torso;
    torso.moveTo(-22, -162);
    torso.quadTo(-12, -170, 0, -168);
    torso.quadTo(12, -170, 22, -162);
    torso.cubicTo(22, -145, 17, -132, 17, -120);
    torso.quadTo(0, -116, -17, -120);
    torso.cubicTo(-17, -132, -22, -145, -22, -162);
    QLinearGradient tg(-22, 0, 22, 0);
    tg.setColorAt(0, c.topDark);
    tg.setColorAt(0.35, c.top.lighter(115));
    tg.setColorAt(1, c.topDark);
    p.setPen(outlinePen(1.4));
    p.setBrush(tg);
    p.drawPath(torso);
    // Collar, buttons, belt.
    QPainterPath collar;
    collar.moveTo(-10, -168);
    collar.lineTo(0, -154);
    collar.lineTo(10, -168);
    collar.lineTo(4, -170);
    collar.lineTo(0, -164);
    collar.lineTo(-4, -170);
    collar.closeSubpath();
    p.setPen(outlinePen(1.0));
    p.setBrush(c.collar);
    p.drawPath(collar);
    p.setBrush(QColor(250, 215, 90));
    for (int k = 0; k < 3; ++k)
        p.drawEllipse(QPointF(0, -148 + k * 9), 1.6, 1.6);
    p.setBrush(QColor(60, 40, 40));
    // The belt lies over the join where torso and skirt overlap.
    p.drawRect(QRectF(-17, -123, 34, 4));

    // Head, pivoting at the neck.
    p.save();
    // The pivot is the top of the neck. hc is the head's centre 24 units above it, and the face,
    // eyes, mouth and hair are placed relative to it.
    p.translate(0, -178);
    p.rotate(tilt);
    const QPointF hc(0, -24);
    QPainterPath face;
    face.moveTo(hc.x() - 20, hc.y() - 6);
    face.cubicTo(hc.x() - 21, hc.y() - 34, hc.x() + 21, hc.y() - 34, hc.x() + 20, hc.y() - 6);
    face.cubicTo(hc.x() + 19, hc.y() + 12, hc.x() + 8, hc.y() + 24, hc.x(), hc.y() + 25);
    face.cubicTo(hc.x() - 8, hc.y() + 24, hc.x() - 19, hc.y() + 12, hc.x() - 20, hc.y() - 6);
    QRadialGradient fg(hc.x() - 5, hc.y() - 6, 32);
    fg.setColorAt(0, c.skin.lighter(104));
    fg.setColorAt(0.8, c.skin);
    fg.setColorAt(1, c.skinShade);
    p.setPen(outlinePen(1.3));
    p.setBrush(fg);
    p.drawPath(face);
    // Blush, eyes, brows, nose, mouth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 130, 130, 70));
    p.drawEllipse(QPointF(hc.x() - 12, hc.y() + 9), 5, 3);
    p.drawEllipse(QPointF(hc.x() + 12, hc.y() + 9), 5, 3);
    drawEye(p, QPointF(hc.x() - 8.5, hc.y() + 0.5), 6, 5.2, pose[F::Eyes], pose[F::LookX], pose[F::LookY],
            c.iris, c.skin, true);
    // drawEye puts the lash flick on the left side of the eye, so the other eye is drawn in a
    // mirrored system centred on x 8.5.
    p.save();
    p.translate(hc.x() + 8.5, 0);
    p.scale(-1, 1);
    // lookX is negated because the mirroring reverses it; otherwise the two eyes would look in
    // opposite directions.
    drawEye(p, QPointF(0, hc.y() + 0.5), 6, 5.2, pose[F::Eyes], -pose[F::LookX], pose[F::LookY], c.iris,
            c.skin, true);
    p.restore();
    p.setPen(QPen(c.hair.darker(110), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Brows at 1 lifts both brows by 2.5 units, without changing their shape.
    const double brow = hc.y() - 9 - pose[F::Brows] * 2.5;
    // Arc angles are in sixteenths of a degree, so this is the upper part of the ellipse from 30
    // to 150 degrees.
    p.drawArc(QRectF(hc.x() - 15, brow, 12, 5), 30 * 16, 120 * 16);
    p.drawArc(QRectF(hc.x() + 3, brow, 12, 5), 30 * 16, 120 * 16);
    p.setPen(QPen(c.skinShade.darker(115), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(hc.x() + 0.5, hc.y() + 5), QPointF(hc.x() - 0.8, hc.y() + 9));
    const double open = qBound(0.0, pose[F::Mouth], 1.0);
    const QPointF mc(hc.x(), hc.y() + 15);
    // Up to 0.08 the mouth is shown as a closed smile; an opening that small would be little more
    // than a dark smear.
    if (open > 0.08) {
        QPainterPath m;
        m.moveTo(mc.x() - 5, mc.y() - 0.5);
        m.quadTo(mc.x(), mc.y() - 1.5, mc.x() + 5, mc.y() - 0.5);
        // Only the lower lip's control point depends on open, so the corners and the upper lip
        // stay still while the jaw moves.
        m.quadTo(mc.x(), mc.y() + 1 + open * 6, mc.x() - 5, mc.y() - 0.5);
        p.setPen(QPen(QColor(120, 40, 50), 0.9));
        p.setBrush(QColor(150, 40, 60));
        p.drawPath(m);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 120, 130));
        p.drawEllipse(QPointF(mc.x(), mc.y() + open * 3.2), 2.6, open * 1.6);
    } else {
        p.setPen(QPen(QColor(170, 70, 80), 1.3, Qt::SolidLine, Qt::RoundCap));
        QPainterPath m;
        m.moveTo(mc.x() - 4.5, mc.y() - 1);
        m.quadTo(mc.x(), mc.y() + 2.2, mc.x() + 4.5, mc.y() - 1);
        p.setBrush(Qt::NoBrush);
        p.drawPath(m);
    }
    // Fringe over the forehead, with a side parting and a hair clip.
    QPainterPath fringe;
    const double y0 = hc.y();
    // Painted after the face, so the hair overlaps the forehead. The outer edge runs round the
    // skull, and the points between y0 - 7 and y0 - 19 shape the strands.
    fringe.moveTo(-24, y0 + 14);
    fringe.cubicTo(-29, y0 - 8, -28, y0 - 38, 0, y0 - 38);
    fringe.cubicTo(28, y0 - 38, 29, y0 - 8, 24, y0 + 14);
    fringe.cubicTo(21, y0 + 6, 20, y0 - 4, 17, y0 - 10);
    fringe.quadTo(13, y0 - 11, 11, y0 - 17);
    fringe.quadTo(8, y0 - 11, 3, y0 - 11);
    fringe.quadTo(0, y0 - 14, -1, y0 - 19);
    fringe.quadTo(-5, y0 - 12, -10, y0 - 12);
    fringe.quadTo(-14, y0 - 13, -16, y0 - 17);
    fringe.quadTo(-17, y0 - 10, -18, y0 - 7);
    fringe.cubicTo(-20, y0 - 2, -21, y0 + 6, -24, y0 + 14);
    QLinearGradient fr(hc.x(), hc.y() - 38, hc.x(), hc.y());
    fr.setColorAt(0, c.hairLight);
    fr.setColorAt(0.5, c.hair);
    fr.setColorAt(1, c.hair.darker(115));
    p.setPen(outlinePen(1.3));
    p.setBrush(fr);
    p.drawPath(fringe);
    p.setPen(QPen(QColor(255, 230, 200, 110), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(hc.x() - 17, hc.y() - 34, 26, 20), 70 * 16, 60 * 16);
    p.setPen(outlinePen(0.9));
    p.setBrush(QColor(250, 205, 70));
    p.save();
    p.translate(hc.x() + 14, hc.y() - 22);
    p.rotate(-30);
    p.drawRoundedRect(QRectF(-5, -2, 10, 4), 1.5, 1.5);
    p.restore();
    // Ends the head's transform; the arms that follow are in body coordinates and are painted over
    // the face when a hand is raised to it.
    p.restore();

    // Arms in front of the body.
    QPointF handR;
    // No hand position is asked for here, since props are held on the other side.
    drawArm(p, c, QPointF(-20, -160), pose[F::ArmL], pose[F::BendL], true, nullptr);
    drawArm(p, c, QPointF(20, -160), pose[F::ArmR], pose[F::BendR], false, &handR);
    // Props are drawn at 0.85 of the size used for the parrot, at anchors matching this figure's
    // height.
    drawProp(p, pose.prop, pose.propAmount, QPointF(0, -136), handR, QPointF(42, -222), 0.85);
    p.restore();
}

} // namespace

// Any art name other than "woman" gets the parrot, both for the drawing box and for the figure.
// The painter's transform is restored afterwards, while the antialiasing hint stays set.
void CharacterArt::paint(QPainter &p, const CharacterDefinition &def, const CharacterPose &pose)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The figures are drawn for their drawing boxes; scale a file's other default size onto them.
    const QSizeF box = def.art == QLatin1String("woman") ? QSizeF(128, 256) : QSizeF(160, 128);
    p.save();
    // A parrot defined as 320 by 256 is drawn at twice its 160 by 128 box. Width and height scale
    // separately, so other proportions stretch the figure.
    p.scale(def.width / box.width(), def.height / box.height());
    if (def.art == QLatin1String("woman"))
        paintWoman(p, pose);
    else
        paintParrot(p, pose);
    p.restore();
}

QImage CharacterArt::render(const CharacterDefinition &def, const CharacterPose &pose, QSize size)
{
    // A size with a width or height of zero or less falls back to the definition's own size.
    if (size.isEmpty())
        size = QSize(def.width, def.height);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the figure is blended
    // onto it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    // paint() works in the definition's units, so this maps them to pixels: a 160 wide definition
    // rendered 320 wide gives a factor of 2. It requires a nonzero width and height in def.
    p.scale(double(size.width()) / def.width, double(size.height()) / def.height);
    paint(p, def, pose);
    return img;
}

} // namespace vk
