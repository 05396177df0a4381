#pragma once
// Per-user settings: an INI file named after the program, sections and keys as the program names them,
// every value stored as text.

#include <QString>

namespace vk
{

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &section, const QString &key = QString());

} // namespace vk
