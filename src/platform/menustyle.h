#pragma once
// Menus whose key names keep a clear margin at the right edge.

class QMenu;

namespace vk
{

// The menu and its submenus draw their key column with room to the right edge: the style would put the
// longest key name ("Umschalt+Entf") a few pixels from the edge, where it looks cut off.
void giveKeysRoom(QMenu *menu);

} // namespace vk
