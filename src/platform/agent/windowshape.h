#pragma once
// Translucent character and balloon windows need a compositing window manager. Without one (plain X11,
// e.g. a bare window manager or Xvfb) their transparent parts would show black, so the windows get a
// shape mask cut from what they paint.

#include <QImage>
#include <QRegion>

class QPainter;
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

// Copies `image` as it is (alpha included) to `w` at `at`, in bands of rows: Qt's raster engine hands
// a copy or fill of more than 95 rows to its thread pool, and waking those threads for a window of
// this size costs more than the copy itself.
void copyInBands(QPainter &w, QPoint at, const QImage &image);
constexpr int kCopyBandRows = 64;

} // namespace vk
