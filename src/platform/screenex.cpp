/*
 * Reads the primary screen afresh on each call and converts pixels to twips through the dots per
 * inch, with fixed values standing in when there is no screen.
 */
#include "platform/screenex.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vk
{

namespace
{
// Without a screen (no display yet) the usual desktop values: 96 dpi, 1024 x 768.
const QScreen *screen()
{
    return QGuiApplication::primaryScreen();
}

int dpi(bool x)
{
    const QScreen *s = screen();
    if (!s)
        return 96;
    const double d = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    // A resolution of zero or less also gives 96, as the twips functions divide by this result.
    return d > 0 ? int(std::lround(d)) : 96;
}
} // namespace

int ScreenDpiX()
{
    return dpi(true);
}

int ScreenDpiY()
{
    return dpi(false);
}

int ScreenHeightPixels()
{
    const QScreen *s = screen();
    return s ? s->geometry().height() : 768;
}

float TwipsPerPixelX()
{
    // At 96 dpi this is 15, so 1024 pixels make 15360 twips.
    return 1440.0f / float(ScreenDpiX());
}

float TwipsPerPixelY()
{
    return 1440.0f / float(ScreenDpiY());
}

float ScreenWidthTwips()
{
    const QScreen *s = screen();
    return float(s ? s->geometry().width() : 1024) * TwipsPerPixelX();
}

float ScreenHeightTwips()
{
    return float(ScreenHeightPixels()) * TwipsPerPixelY();
}

} // namespace vk
