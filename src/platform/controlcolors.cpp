#include "platform/controlcolors.h"

#include <QMetaObject>
#include <QPalette>
#include <QWidget>

#include "platform/cmdialog.h"

namespace vk
{

namespace
{
const char kBack[] = "vk_backColor";
const char kFore[] = "vk_foreColor";

// The colours go into the control's style sheet, which its style honours over the palette; the
// selector is the Qt class it derives from, so the sheet does not reach its popups' items.
void restyle(QWidget *control)
{
    const QMetaObject *mo = control->metaObject();
    while (mo->superClass() && !QByteArray(mo->className()).startsWith('Q'))
        mo = mo->superClass();
    control->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; }")
                               .arg(QString::fromLatin1(mo->className()),
                                    colorFromBgr(BackColor(control)).name(),
                                    colorFromBgr(ForeColor(control)).name()));
}

quint32 colour(const QWidget *control, const char *name, QPalette::ColorRole role)
{
    const QVariant v = control->property(name);
    return v.isValid() ? v.toUInt() : bgrFromColor(control->palette().color(role));
}
} // namespace

quint32 BackColor(const QWidget *control)
{
    return colour(control, kBack, QPalette::Base);
}

quint32 ForeColor(const QWidget *control)
{
    return colour(control, kFore, QPalette::Text);
}

void setBackColor(QWidget *control, quint32 bgr)
{
    control->setProperty(kBack, bgr & 0xFFFFFF);
    restyle(control);
}

void setForeColor(QWidget *control, quint32 bgr)
{
    control->setProperty(kFore, bgr & 0xFFFFFF);
    restyle(control);
}

void setButtonColors(QWidget *button, const QColor &back, const QColor &text)
{
    // The roles a "background" and "color" rule set, in every state, so that the button looks the same.
    QPalette p = button->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window})
        p.setBrush(role, back);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        p.setBrush(role, text);
    button->setPalette(p);
}

} // namespace vk
