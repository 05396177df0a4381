#pragma once
#include <QIcon>
#include <QString>

namespace vk
{
// The picture of a toolbar key, from the desktop icon theme (Breeze), or drawn here when the theme
// has none.
QIcon toolbarIcon(const QString &pictureKey);
// A folder for the folder list: a light yellow folder with a dark outline, seen on the list's black
// background as on any colour the user gives it; open for the folders of the current path.
QIcon folderIcon(bool open);
// The program's own icon (window and start window).
QIcon programIcon();
} // namespace vk
