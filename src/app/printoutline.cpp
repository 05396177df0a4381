/*
 * Prints plain, shadowed and outlined text through a QPainter while tracking a print position.
 * Print() draws one text and moves on by positionAfter(); PrintShadow() and PrintOutline() lay
 * several passes over the same start point, the later ones covering the earlier. Both change the
 * target's drawing state on the way and put it back, so that just the position has moved
 * afterwards.
 */
#include "app/printoutline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vk
{

QPointF PrintTarget::positionAfter(const QString &text, int ending) const
{
    // Measured for the painter's device, so that widths fit its resolution.
    const QFontMetricsF fm(font, painter->device());
    const qreal end = pos.x() + fm.horizontalAdvance(text);
    switch (ending) {
    case PrintKeepPosition:
        return QPointF(end, pos.y());
    case PrintNextZone: {
        const qreal zone = 14 * fm.averageCharWidth();
        // The next zone lies strictly beyond the end: with left 0 and zones of 70, an end at 69
        // goes to 70 and an end at 70 to 140.
        const qreal next = left + (std::floor((end - left) / zone) + 1) * zone;
        return QPointF(next, pos.y());
    }
    default:
        return QPointF(left, pos.y() + fm.height());
    }
}

void PrintTarget::Print(const QString &text, int ending)
{
    const QFontMetricsF fm(font, painter->device());
    painter->save();
    painter->setFont(font);
    painter->setPen(foreColor);
    // drawText() expects the baseline, while pos is the top left corner; the ascent bridges the
    // two.
    painter->drawText(QPointF(pos.x(), pos.y() + fm.ascent()), text);
    painter->restore();
    pos = positionAfter(text, ending);
}

void PrintShadow(PrintTarget &target, const QString &text, const QColor &shadowColour, int dx, int dy,
                 const QColor &textColour, int ending)
{
    const QColor keptColour = target.foreColor;
    const QPointF start = target.pos;
    target.foreColor = shadowColour;
    target.pos = start + QPointF(dx, dy);
    // The ending does not matter here, as the position is set back to start next.
    target.Print(text, PrintNewLine);
    target.pos = start;
    target.foreColor = textColour.isValid() ? textColour : keptColour;
    target.Print(text, ending);
    target.foreColor = keptColour;
}

void PrintOutline(PrintTarget &target, const QString &text, int ending, const QColor &outlineColour,
                  const QColor &textColour, const QColor &fillColour, std::optional<Qt::BrushStyle> fillStyle,
                  float penWidth, std::optional<QFont> font, bool shadow, const QColor &shadowColour, int dx,
                  int dy)
{
    // Besides restoring the state, this copy supplies the colour for an outline without one of its
    // own.
    const PrintTarget kept = target;
    if (fillColour.isValid())
        target.fillColor = fillColour;
    if (fillStyle)
        target.fillStyle = *fillStyle;
    if (penWidth > 0)
        target.drawWidth = penWidth;
    if (font)
        target.font = *font;

    const QPointF start = target.pos;
    if (shadow) {
        target.foreColor = shadowColour;
        target.pos = start + QPointF(dx, dy);
        target.Print(text, PrintNewLine);
        target.pos = start;
    }
    if (textColour.isValid()) {
        target.foreColor = textColour;
        target.Print(text, PrintNewLine);
        target.pos = start;
    }
    // Falls back to kept, because the shadow and text passes may have changed target.foreColor.
    target.foreColor = outlineColour.isValid() ? outlineColour : kept.foreColor;

    // The outline of the glyphs: stroked with the pen, filled with the fill brush.
    const QFontMetricsF fm(target.font, target.painter->device());
    QPainterPath path;
    path.addText(QPointF(start.x(), start.y() + fm.ascent()), target.font, text);
    QPainter &p = *target.painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the glyph edge: a width of 3 reaches 1.5 to each side.
    p.setPen(QPen(target.foreColor, target.drawWidth));
    p.setBrush(QBrush(target.fillColor, target.fillStyle));
    p.drawPath(path);
    p.restore();
    // Must run before the font is restored, since the advance is measured with the font just
    // drawn.
    target.pos = target.positionAfter(text, ending);

    // Restored field by field: assigning kept as a whole would also undo the new position.
    target.foreColor = kept.foreColor;
    target.fillColor = kept.fillColor;
    target.fillStyle = kept.fillStyle;
    target.drawWidth = kept.drawWidth;
    target.font = kept.font;
}

} // namespace vk
