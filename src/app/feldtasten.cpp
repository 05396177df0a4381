#include "app/feldtasten.h"

#include <QAction>
#include <QKeyEvent>

#include "app/frmlesen.h"
#include "platform/field/richtextbox.h"

namespace vk
{

QString fieldKeyMenuItem(QKeyCombination key)
{
    // The Del key of the keypad is the same key.
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    struct Entry {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const char *control;
    };
    static const Entry table[] = {
        {Qt::ShiftModifier, Qt::Key_Delete, "mnuLoeschen_der_Zwischenablage"}, // field: cut
        {Qt::ControlModifier, Qt::Key_X, "MenuBearbeiten(1)"},                 // "&Ausschneiden"
        {Qt::ControlModifier, Qt::Key_C, "MenuBearbeiten(2)"},                 // "&Kopieren"
        {Qt::ControlModifier, Qt::Key_V, "MenuBearbeiten(3)"},                 // "&Einfügen"
        {Qt::ControlModifier, Qt::Key_Y, "MenuBearbeiten(4)"},                 // "&Löschen"; field: redo
        {Qt::ControlModifier, Qt::Key_A, "Menuauswaehlen(5)"},                 // "Alles a&uswählen"
    };
    for (const Entry &e : table)
        if (e.modifiers == modifiers && e.key == key.key())
            return QString::fromLatin1(e.control);
    return QString();
}

Feldtasten::Feldtasten(frmLesen *window) : QObject(window), w(window)
{
    w->txtAnzeige->installEventFilter(this);
}

bool Feldtasten::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const QString control = fieldKeyMenuItem(static_cast<QKeyEvent *>(event)->keyCombination());
    if (control.isEmpty())
        return QObject::eventFilter(watched, event);
    // The override is refused, so the window's shortcut runs the item. The key arrives as a press
    // only when that shortcut could not run: the item is disabled (then the key does nothing, as the
    // item), or the window is not the active one.
    if (type == QEvent::KeyPress) {
        QAction *item = w->menuItem(control);
        if (item && item->isEnabled())
            item->trigger();
    }
    event->ignore();
    return true;
}

} // namespace vk
