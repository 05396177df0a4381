/*
 * Catches a button's shortcut events in a filter the button owns, and turns them into a direct
 * click().
 */
#include "instantbutton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace vk
{

namespace
{

class ShortcutClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (button->isEnabled())
            button->click();
        // Consumed even when the button is disabled, so Qt's own delayed click never follows.
        return true;
    }
};

} // namespace

void clickAtOnceOnShortcut(QAbstractButton *button)
{
    button->installEventFilter(new ShortcutClick(button));
}

} // namespace vk
