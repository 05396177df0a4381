#include "platform/settingsstore.h"

#include <QSettings>

namespace vk
{

namespace
{
QSettings &store()
{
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
    store().remove(key.isEmpty() ? section : fullKey(section, key));
}

} // namespace vk
