#pragma once
// Which edit and reading items of the main window's menus can be used, from the clipboard's text,
// the field's selection and the caret. The same rule serves the menus when they open, the popup of
// the right button and the shortcuts, so a key works exactly when its item would be enabled now.

#include <QList>
#include <QString>

namespace vk
{

struct MenuItemState {
    QString control; // the item's control name, as frmLesen::menuItem() knows it
    bool enabled;
};

// clipboardText: the clipboard holds text; selection: the field has selected text;
// caretAtStart: the caret (SelStart) is 0.
QList<MenuItemState> editMenuStates(bool clipboardText, bool selection, bool caretAtStart);

} // namespace vk

namespace vk
{
class frmLesen;
// Sets the items of editMenuStates() whose commands exist; the others keep their state.
void applyEditMenuStates(frmLesen *window, bool clipboardText);
// Keeps those states current between openings of the menus: on every change of the clipboard, the
// selection and the caret, so a shortcut is refused or allowed by the state of this moment.
void keepEditMenuStatesCurrent(frmLesen *window);
} // namespace vk
