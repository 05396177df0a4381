/*
 * Works out whether X11 windows have to be cut to shape because no compositor blends them, and
 * turns painted alpha into window masks. A frame's alpha becomes a region, which is compared with
 * the caller's record of the last one and, if different, set on the widget through a queued call.
 * Frames are copied to a window in bands by a separate helper.
 */
#include "windowshape.h"

#include <QBitmap>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace vk
{

namespace
{
bool compositorRunning()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    // With no X11 connection, or no reply below, a compositor is assumed, so no mask is cut on a
    // guess.
    if (!c)
        return true;
    const QByteArray name = "_NET_WM_CM_S0";
    // The 1 looks the name up without creating it: if no client has interned it, nobody can own
    // the selection.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, name.size(), name.constData()), nullptr);
    if (!atom)
        return true;
    bool running = true;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        running = owner && owner->owner != XCB_NONE;
        free(owner);
    } else {
        running = false;
    }
    free(atom);
    return running;
}
} // namespace

bool windowsNeedShapeMask()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // A compositor may start or stop while the program runs: ask again now and then.
    static QElapsedTimer checked;
    static bool need = false;
    // Asking blocks on replies from the X server, and windows ask on every paint, so the answer
    // may be three seconds old.
    if (!checked.isValid() || checked.elapsed() > 3000) {
        need = !compositorRunning();
        checked.restart();
    }
    return need;
}

QRegion paintedRegion(const QImage &painted)
{
    return QRegion(QBitmap::fromImage(painted.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void applyShapeRegion(QWidget *w, const QRegion &shape, QRegion &last)
{
    if (!windowsNeedShapeMask()) {
        if (!last.isEmpty()) {
            last = QRegion();
            w->clearMask();
        }
        return;
    }
    QRegion region = shape;
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1); // an empty mask would show the whole window
    if (region == last)
        return;
    // Recorded before the queued call runs, so further paints of the same shape queue nothing.
    last = region;
    // Not from inside the paint event: setting a mask schedules another paint.
    QPointer<QWidget> guard(w);
    QMetaObject::invokeMethod(
        w,
        [guard, region] {
            if (guard)
                guard->setMask(region);
        },
        Qt::QueuedConnection);
}

void copyInBands(QPainter &w, QPoint at, const QImage &image)
{
    const QPainter::CompositionMode mode = w.compositionMode();
    w.setCompositionMode(QPainter::CompositionMode_Source);
    // An image of 150 rows goes out as 64, 64 and 22.
    for (int y = 0; y < image.height(); y += kCopyBandRows)
        w.drawImage(at + QPoint(0, y), image,
                    QRect(0, y, image.width(), qMin(kCopyBandRows, image.height() - y)));
    w.setCompositionMode(mode);
}

void applyShapeMask(QWidget *w, const QImage &painted, QRegion &last)
{
    if (!windowsNeedShapeMask()) {
        applyShapeRegion(w, QRegion(), last);
        return;
    }
    QImage img = painted;
    // The mask is in widget units: at ratio 2, a 320 pixel wide image belongs to a 160 wide
    // widget.
    if (img.devicePixelRatio() != 1.0)
        img = img.scaled(w->size());
    applyShapeRegion(w, paintedRegion(img), last);
}

} // namespace vk
