#pragma once
// The state of keys and mouse buttons at this moment, asked from the display server (not from the
// events the program has seen so far).

#include "platform/invalidvalueerror.h"

namespace vk
{

// Mouse buttons as the program names them.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;

// True while Ctrl and Alt are both down.
bool CtrlAltPressed();

// True while `button` (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON) is down. With `honourSwap` the buttons count
// as the user has set them up (left-handed: the right button is the primary one); without it, as they
// lie under the fingers. Any other key throws InvalidValueError.
bool MouseButtonPressed(int button, bool honourSwap);

// Whether left and right are exchanged in the pointer settings.
bool MouseButtonsSwapped();

} // namespace vk
