#pragma once
#include <QIcon>
#include <QString>

namespace vk
{
// The picture of a toolbar key, from the desktop icon theme (Breeze), or drawn here when the theme
// has none.
QIcon toolbarIcon(const QString &pictureKey);
// The program's own icon (window and start window).
QIcon programIcon();
} // namespace vk
