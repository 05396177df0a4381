#include "platform/menustyle.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace vk
{

namespace
{
// Widens every menu item by the extra room and draws the key column that much further from the edge.
class MenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            s.rwidth() += extraRoom(option);
        return s;
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem moved(*item);
                moved.reservedShortcutWidth += extraRoom(option);
                QProxyStyle::drawControl(element, &moved, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static int extraRoom(const QStyleOption *option) { return 3 * option->fontMetrics.averageCharWidth(); }
};

QStyle *menuStyle()
{
    // One for all menus, owned by the application; made again if the application style changed.
    static QPointer<MenuStyle> style;
    if (!style) {
        style = new MenuStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}
} // namespace

void giveKeysRoom(QMenu *menu)
{
    if (!menu)
        return;
    menu->setStyle(menuStyle());
    for (QAction *action : menu->actions())
        giveKeysRoom(action->menu());
}

} // namespace vk
