/*
 * Paints a gradient from one of seven fixed colours to black; Gradient splits the area into bands
 * and gradientBand gives each its colour.
 */
#include "app/gradient.h"

#include <QPainter>

namespace vk
{

const GradientColour *gradientColours()
{
    static const GradientColour colours[7] = {
        {"Weiß", 0xFFFFFF}, {"Gelb", 0x00FFFF}, {"Cyan", 0xFFFF00}, {"Magenta", 0xFF00FF},
        {"Blau", 0xFF0000}, {"Rot", 0x0000FF},  {"Grün", 0x00FF00},
    };
    return colours;
}

std::optional<QColor> gradientBand(quint32 colourValue, int i)
{
    bool known = false;
    for (int k = 0; k < 7; ++k)
        known = known || gradientColours()[k].value == colourValue;
    if (!known)
        return std::nullopt;
    // Band 0 is brightest and band 255 black. For 0x00FFFF, band 55 gives v = 200 and the colour
    // (200, 200, 0).
    const int v = 255 - qBound(0, i, 255);
    // The value is blue-green-red: a channel fades when its byte is set.
    const int r = (colourValue & 0x0000FF) ? v : 0;
    const int g = (colourValue & 0x00FF00) ? v : 0;
    const int b = (colourValue & 0xFF0000) ? v : 0;
    return QColor(r, g, b);
}

bool Gradient(QPainter &painter, const QRect &area, quint32 colourValue, bool bottomUp)
{
    // Checking once here means the result in the loop always holds a colour.
    if (!gradientBand(colourValue, 0))
        return false;
    const double unit = area.height() / 256.0;
    for (int i = 0; i < 256; ++i) {
        const double y0 = bottomUp ? (255 - i) * unit : (i - 1) * unit;
        // Whole-pixel edges, so neighbouring bands meet without seams or overlap.
        const int top = area.top() + qRound(y0), bottom = area.top() + qRound(y0 + unit);
        // Areas lower than 256 pixels leave some bands without a row: at 128, each is half a pixel
        // high.
        if (bottom > top)
            painter.fillRect(QRect(area.left(), top, area.width(), bottom - top),
                             *gradientBand(colourValue, i));
    }
    return true;
}

} // namespace vk
