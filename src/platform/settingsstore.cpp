/*
 * Keeps settings as text in one shared QSettings object, addressed as "section/key". The typed
 * functions are thin layers over GetSetting() and SaveSetting(), so the text format is decided
 * here alone.
 */
#include "platform/settingsstore.h"

#include <QSettings>

namespace vk
{

namespace
{
QSettings &store()
{
    // Created on the first call and then shared, so a value just saved is seen by the next read.
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorkano"),
                              QStringLiteral("vorkano"));
    return settings;
}
QString fullKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant v = store().value(fullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    store().setValue(fullKey(section, key), value);
}

void DeleteSetting(const QString &section, const QString &key)
{
    // Removing the bare section name takes the keys below it along.
    store().remove(key.isEmpty() ? section : fullKey(section, key));
}

bool HasSetting(const QString &section, const QString &key)
{
    return store().contains(fullKey(section, key));
}

void FlushSettings()
{
    store().sync();
}

bool GetSettingBool(const QString &section, const QString &key, bool defaultValue)
{
    const QString text = GetSetting(section, key).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Reached for a missing key as well, since GetSetting() then returns an empty text.
    return defaultValue;
}

int GetSettingInt(const QString &section, const QString &key, int defaultValue, int min, int max)
{
    bool ok = false;
    const int v = GetSetting(section, key).trimmed().toInt(&ok);
    // Out-of-range numbers are not clamped: "250" with limits 0 to 100 gives defaultValue, which
    // is itself not checked against the limits.
    return ok && v >= min && v <= max ? v : defaultValue;
}

void SaveSettingBool(const QString &section, const QString &key, bool value)
{
    SaveSetting(section, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void SaveSettingInt(const QString &section, const QString &key, int value)
{
    SaveSetting(section, key, QString::number(value));
}

} // namespace vk
