#pragma once
// Our own drawings of the two characters, in vector form so they stay crisp at any size.
// Each figure is drawn in its drawing box (the character file's default size) from a pose.

#include "characterdefinition.h"

#include <QImage>

class QPainter;

namespace vk
{

namespace CharacterArt
{

// Draws the figure into the drawing box of def at the painter's current transform.
void paint(QPainter &p, const CharacterDefinition &def, const CharacterPose &pose);
// The figure at size (the drawn size when empty) on a transparent image.
QImage render(const CharacterDefinition &def, const CharacterPose &pose, QSize size = QSize());

} // namespace CharacterArt

} // namespace vk
