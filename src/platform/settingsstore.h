#pragma once
// Per-user settings: an INI file named after the program, sections and keys as the program names them,
// every value stored as text.

#include <QString>

#include <climits>

namespace vk
{

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &section, const QString &key = QString());
// The key holds a value (any, also one that does not convert).
bool HasSetting(const QString &section, const QString &key);
// Writes what was saved to the file now (otherwise that happens soon after a change, and at exit).
void FlushSettings();

// Typed reads: callers never parse the stored text themselves.
// "true"/"false" in any case; anything else gives the default.
bool GetSettingBool(const QString &section, const QString &key, bool defaultValue);
// A decimal number within [min, max]; anything else gives the default.
int GetSettingInt(const QString &section, const QString &key, int defaultValue, int min = INT_MIN,
                  int max = INT_MAX);
void SaveSettingBool(const QString &section, const QString &key, bool value);
void SaveSettingInt(const QString &section, const QString &key, int value);

// The section of the window settings and switches.
inline const QString kOptions = QStringLiteral("Options");

} // namespace vk
