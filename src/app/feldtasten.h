#pragma once
// Keys that the text field has a meaning of its own for but that are shortcuts of the main window's
// menu items: in the field they do exactly what their item does (plain text to the clipboard and its
// words counted, paste without formatting, select all stopping the countdown, Shift+Del emptying the
// clipboard). Undo stays the field's.

#include <QKeyCombination>
#include <QObject>
#include <QString>

namespace vk
{

class frmLesen;

// The menu item (its control name) that `key` runs instead of the field's own meaning; "" for a key
// the field keeps.
QString fieldKeyMenuItem(QKeyCombination key);

class Feldtasten : public QObject
{
    Q_OBJECT
public:
    // Watches the window's text field.
    explicit Feldtasten(frmLesen *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLesen *w;
};

} // namespace vk
