#pragma once
// The motion of a character that only stands there: it breathes (a slow bob of a pixel or so) and
// blinks now and then. Nothing else changes, so the next frame is due only when the bob reaches the
// next whole pixel or a blink begins or ends: the character wakes the program then, not at a frame rate.

#include <QtGlobal>

namespace vk
{

namespace IdleMotion
{

constexpr int kBlinkMs = 140;

// The bob in drawing units at t ms.
double bob(qint64 t);
// The bob in whole window pixels at t, at pixelsPerUnit window pixels per drawing unit.
int bobPixels(qint64 t, double pixelsPerUnit);
// The first ms after t at which bobPixels differs from its value at t; -1 when it never does (a figure
// too small to show a pixel of it).
qint64 nextBobStep(qint64 t, double pixelsPerUnit);
// The first ms after t at which a blink starting at blinkAt begins or ends; -1 when it is over.
qint64 nextBlinkEdge(qint64 t, qint64 blinkAt);

} // namespace IdleMotion

} // namespace vk
