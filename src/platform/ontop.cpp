#include "platform/ontop.h"

#include <QWidget>

namespace vk
{

bool FormOnTop(QWidget *window, bool on, bool activate)
{
    if (!window)
        return false;
    const bool shown = window->isVisible();
    window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    // Changing the flags hides a shown window; show it again in its place.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        window->show();
    if (activate && shown) {
        window->raise();
        window->activateWindow();
    }
    return true;
}

} // namespace vk
