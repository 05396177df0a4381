#pragma once
// Screen metrics of the primary screen: resolution in dots per inch, size in pixels and twips
// (1440 twips to the inch).

namespace vk
{

int ScreenDpiX();
int ScreenDpiY();
int ScreenHeightPixels();
float TwipsPerPixelX();
float TwipsPerPixelY();
float ScreenWidthTwips();
float ScreenHeightTwips();

} // namespace vk
