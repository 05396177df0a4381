#include "placekeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace vk
{

namespace
{
std::function<std::optional<QPoint>(const QWidget *)> g_answerForTesting;
// A window manager that is framing a window answers within a few event loop passes.
constexpr int kSettleTries = 5;
constexpr int kSettleRetryMs = 100;
} // namespace

void setWindowSystemPositionForTesting(std::function<std::optional<QPoint>(const QWidget *)> answer)
{
    g_answerForTesting = std::move(answer);
}

std::optional<QPoint> windowSystemPosition(const QWidget *w)
{
    if (g_answerForTesting)
        return g_answerForTesting(w);
    if (!w || !w->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(w->winId()), screen->root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint p(reply->dst_x, reply->dst_y);
    free(reply);
    // Qt works in device-independent pixels.
    return p / w->devicePixelRatioF();
}

std::optional<QPoint> settlePlace(QWidget *w, QPoint intended)
{
    if (!w->isVisible() || w->pos() == intended)
        return std::nullopt;
    const std::optional<QPoint> real = windowSystemPosition(w);
    if (!real)
        return std::nullopt;
    if (*real == intended) {
        // Only Qt's record is wrong; setting the geometry again brings it in line, the window stays.
        w->setGeometry(QRect(intended, w->size()));
        return std::nullopt;
    }
    // Both agree on another place: the window manager moved the window. While they still disagree the
    // window manager is busy with it, and a later report settles it.
    return *real == w->pos() ? real : std::nullopt;
}

PlaceKeeper::PlaceKeeper(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool PlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Move && m_tries == 0 && m_window->isVisible() &&
        m_window->pos() != m_intended) {
        // Looked at once the report has been handled.
        m_tries = kSettleTries;
        QTimer::singleShot(0, this, &PlaceKeeper::settle);
    }
    return false;
}

void PlaceKeeper::settle()
{
    if (const std::optional<QPoint> moved = settlePlace(m_window, m_intended)) {
        m_tries = 0;
        m_intended = *moved;
        emit takenOver(*moved);
        return;
    }
    if (m_window->isVisible() && m_window->pos() != m_intended && --m_tries > 0) {
        QTimer::singleShot(kSettleRetryMs, this, &PlaceKeeper::settle);
        return;
    }
    m_tries = 0;
}

} // namespace vk
