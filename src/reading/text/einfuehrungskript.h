// The introduction tour: Peedy's fixed script of moves, animations and speech.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>

namespace vk
{

struct TourStep {
    enum class Kind { Show, MoveTo, Speak, Play, GestureAt, Hide };
    Kind kind = Kind::Show;
    QString text; // Speak: the text with its own speed tag; Play: the animation
    QPoint point; // MoveTo: Peedy's new top-left corner; GestureAt: the point shown (screen pixels)
    friend bool operator==(const TourStep &, const TourStep &) = default;
};

// The 72 requests in order. centre is the top-left position that centres Peedy on the screen; the
// other places are the screen's left or top edge.
QList<TourStep> einfuehrungSkript(QPoint centre);

// Peedy's top-left corner that centres him on a screen of that size: (W/2 - w/2, H/2 - h/2).
QPoint tourCentre(int screenWidth, int screenHeight, int peedyWidth, int peedyHeight);

} // namespace vk
