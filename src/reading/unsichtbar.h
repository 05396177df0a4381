#pragma once
// Visibility mode of the characters ("Options" key "19"): at their normal size with balloon and
// sounds, or shrunk to 1 x 1 pixels, silent apart from speech.

namespace vk
{
void Figur_anzeigen();
void Figur_sichtbar();
void Figur_unsichtbar();
} // namespace vk
