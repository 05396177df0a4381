#pragma once
#include <QColor>
#include <QRect>
#include <optional>

class QPainter;

namespace vk
{

// The seven colours of the start window's gradient, as colour values in the blue-green-red order.
struct GradientColour {
    const char *name;
    quint32 value;
};
const GradientColour *gradientColours(); // 7 entries

// The colour of band i (0..255) of the gradient of `colourValue`; nullopt for a value outside the table.
std::optional<QColor> gradientBand(quint32 colourValue, int i);

// Paints the vertical gradient over `area`: 256 bands, brightest at the bottom when `bottomUp`.
// A colour value outside the table paints nothing and returns false.
bool Gradient(QPainter &painter, const QRect &area, quint32 colourValue, bool bottomUp);

} // namespace vk
