#pragma once
// Keeping a window above all others.

class QWidget;

namespace vk
{

// Puts the window above all others (on) or back among them; activate also gives it the focus. A shown
// window stays shown. Returns false when there is no window.
bool FormOnTop(QWidget *window, bool on, bool activate);

} // namespace vk
