/*
 * Builds announcement strings purely from the date, time and locale passed in; the German
 * sentences share one fixed locale for names, while the other functions use a plain pattern or the
 * caller's locale.
 */
#include "reading/text/ansagetexte.h"

#include <QDateTime>

namespace vk
{

namespace
{
const QLocale &german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}
} // namespace

QString tageszeitGruss(QTime time)
{
    // Hours are compared, so 11:59 is still "Morgen", 12:00 and 16:59 give "Tag", and 17:00 gives
    // "Abend".
    if (time.hour() < 12)
        return QStringLiteral("Morgen");
    if (time.hour() < 17)
        return QStringLiteral("Tag");
    return QStringLiteral("Abend");
}

QStringList deutscheZeitansage(const QDateTime &now)
{
    // Date and time both come from the same `now`, so weekday and clock time agree even around
    // midnight.
    const QDate date = now.date();
    const QTime time = now.time();
    return {
        QStringLiteral("Einen wunderschönen guten\\emp\\") + tageszeitGruss(time) + u'.',
        QStringLiteral("Wir haben heute  ") + german().dayName(date.dayOfWeek(), QLocale::LongFormat) +
            QStringLiteral(". "),
        QStringLiteral("Es ist jetzt ") + time.toString(QStringLiteral("HH:mm")) + u'!',
    };
}

QString deutscheDatumsansage(QDate date)
{
    // QString::number keeps the year ungrouped; the German locale would write 2003 as "2.003".
    return QStringLiteral("Mein Kalenderblatt schreibt ") + QString::number(date.day()) + u'.' + u' ' +
           german().monthName(date.month(), QLocale::LongFormat) + QStringLiteral(" , ") +
           QString::number(date.year()) + u'!';
}

QString uhrzeitAnsage(QTime time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString datumAnsage(QDate date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat) + u'!';
}

QString uhrzeitText(QTime time, const QLocale &locale)
{
    // The long form carries seconds and, on this platform, a time zone ("t"), which the clipboard text
    // does not want.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "HH:mm:ss t" becomes "HH:mm:ss " here, so the trim below drops the blank left behind.
    format.remove(u't');
    return locale.toString(time, format.trimmed());
}

} // namespace vk
