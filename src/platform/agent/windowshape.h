#pragma once
// Translucent character and balloon windows need a compositing window manager. Without one (plain X11,
// e.g. a bare window manager or Xvfb) their transparent parts would show black, so the windows get a
// shape mask cut from what they paint.

#include <QImage>
#include <QRegion>

class QWidget;

namespace vk
{

// True when windows must be shaped by a mask: X11 without a compositing manager.
bool windowsNeedShapeMask();

// The painted (not fully transparent) pixels of an image.
QRegion paintedRegion(const QImage &painted);

// Sets `w`'s mask to `region` when masks are needed, else clears it; keeps the last region in `last` so
// the mask is only set again when it changes.
void applyShapeRegion(QWidget *w, const QRegion &region, QRegion &last);

// Sets `w`'s mask to the painted (non-transparent) pixels of `painted` when masks are needed; keeps the
// last region in `last` so the mask is only set again when it changes.
void applyShapeMask(QWidget *w, const QImage &painted, QRegion &last);

} // namespace vk
