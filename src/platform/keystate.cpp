/*
 * Answers each query with a blocking round trip to the X server when Qt runs on X11. Elsewhere key
 * and button states come from Qt, and the buttons count as not swapped. The connection belongs to
 * Qt and is looked up anew on each call; the replies belong to this code, which must free them.
 */
#include "platform/keystate.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace vk
{

namespace
{
xcb_connection_t *x11()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Modifier and button mask of the pointer, or nothing away from X11.
std::optional<quint16> pointerMask()
{
    xcb_connection_t *c = x11();
    if (!c)
        return std::nullopt;
    // The first screen's root will do: the mask does not depend on the window asked about.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (!reply)
        return std::nullopt;
    const quint16 mask = reply->mask;
    std::free(reply);
    return mask;
}
} // namespace

bool CtrlAltPressed()
{
    // One reply carries both modifiers, so they are tested at the same instant; Mod1 is taken as
    // Alt.
    if (const auto mask = pointerMask())
        return (*mask & XCB_KEY_BUT_MASK_CONTROL) && (*mask & XCB_KEY_BUT_MASK_MOD_1);
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return (m & Qt::ControlModifier) && (m & Qt::AltModifier);
}

bool MouseButtonsSwapped()
{
    xcb_connection_t *c = x11();
    if (!c)
        return false;
    xcb_get_pointer_mapping_reply_t *reply =
        xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr);
    if (!reply)
        return false;
    // Entry 0 is the logical number of the first physical button, so a mapping of 3 2 1 counts as
    // swapped.
    const bool swapped =
        xcb_get_pointer_mapping_map_length(reply) >= 1 && xcb_get_pointer_mapping_map(reply)[0] == 3;
    std::free(reply);
    return swapped;
}

bool MouseButtonPressed(int button, bool honourSwap)
{
    if (button != VK_LBUTTON && button != VK_RBUTTON && button != VK_MBUTTON)
        throw InvalidValueError();
    // The display server reports the buttons as set up; the finger's button is the other one when swapped.
    int logical = button;
    // With swapped buttons and honourSwap false, VK_LBUTTON looks up VK_RBUTTON, because the
    // server reports the left finger's press as button 3.
    if (!honourSwap && button != VK_MBUTTON && MouseButtonsSwapped())
        logical = button == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    if (const auto mask = pointerMask()) {
        const quint16 bit = logical == VK_LBUTTON   ? XCB_KEY_BUT_MASK_BUTTON_1
                            : logical == VK_MBUTTON ? XCB_KEY_BUT_MASK_BUTTON_2
                                                    : XCB_KEY_BUT_MASK_BUTTON_3;
        return *mask & bit;
    }
    const Qt::MouseButton qt = logical == VK_LBUTTON   ? Qt::LeftButton
                               : logical == VK_MBUTTON ? Qt::MiddleButton
                                                       : Qt::RightButton;
    return QGuiApplication::mouseButtons() & qt;
}

} // namespace vk
