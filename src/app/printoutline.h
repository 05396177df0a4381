#pragma once
// Shadowed and outlined text printed onto a surface line by line, the way a window or picture prints.

#include <QColor>
#include <QFont>
#include <QPointF>

#include <optional>

class QPainter;

namespace vk
{

// How a print ends: on a new line, right after the text, or at the next print zone (14 average
// character widths apart).
enum PrintEnding { PrintNewLine = 0, PrintKeepPosition = 1, PrintNextZone = 2 };

// A surface with a print position and the drawing state of the print routines, in pixels.
struct PrintTarget {
    explicit PrintTarget(QPainter *painter) : painter(painter) {}
    QPainter *painter;
    QPointF pos;    // the print position: the top left of the next text
    qreal left = 0; // where a new line begins
    QColor foreColor = Qt::black;
    QColor fillColor = Qt::black;
    Qt::BrushStyle fillStyle = Qt::NoBrush; // transparent
    qreal drawWidth = 1;
    QFont font;

    // Prints `text` at the print position in foreColor and moves on by `ending`.
    void Print(const QString &text, int ending);
    // Where the print position goes after `text` with `ending`.
    QPointF positionAfter(const QString &text, int ending) const;
};

// The text in `shadowColour`, moved by dx, dy, then over it in `textColour` (invalid: the target's
// colour) with `ending`. The target keeps its colour.
void PrintShadow(PrintTarget &target, const QString &text, const QColor &shadowColour, int dx, int dy,
                 const QColor &textColour = QColor(), int ending = PrintNewLine);

// The text's outline stroked with the pen (outlineColour, penWidth) and its inside filled with
// fillColour in fillStyle; before that optionally a shadow and the text in textColour. Invalid colours,
// no fill style, a pen width of 0 or less and no font keep the target's own; the target gets them back.
void PrintOutline(PrintTarget &target, const QString &text, int ending = PrintNewLine,
                  const QColor &outlineColour = QColor(), const QColor &textColour = QColor(),
                  const QColor &fillColour = QColor(), std::optional<Qt::BrushStyle> fillStyle = {},
                  float penWidth = 0, std::optional<QFont> font = {}, bool shadow = false,
                  const QColor &shadowColour = Qt::gray, int dx = 2, int dy = 2);

} // namespace vk
