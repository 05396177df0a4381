// Texts of the date and time announcements and of the clipboard window's opening notice.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

namespace vk
{

// The greeting word of the German time announcement: "Morgen" before 12:00, "Tag" before 17:00, else
// "Abend".
QString tageszeitGruss(QTime time);

// The three German sentences of the time announcement, in speaking order. Weekday names are German
// whatever the system's locale is.
//   "Einen wunderschönen guten\emp\Morgen.", "Wir haben heute  Mittwoch. ", "Es ist jetzt 09:07!"
QStringList deutscheZeitansage(const QDateTime &now);

// The German date sentence, the day without a leading zero and the German month name:
//   "Mein Kalenderblatt schreibt 5. März , 2003!"
QString deutscheDatumsansage(QDate date);

// Other languages hear the bare time "HH:mm:ss" (00 to 23 hours) ...
QString uhrzeitAnsage(QTime time);
// ... and the date in the locale's short form followed by "!".
QString datumAnsage(QDate date, const QLocale &locale);

// The time as the locale writes it with seconds, without a time zone: what the clipboard window puts on
// the clipboard when the output language is not German.
QString uhrzeitText(QTime time, const QLocale &locale);

// What the clipboard window puts on the clipboard on opening when the output language is German.
inline constexpr QStringView kSofortlesenAnsage =
    u"Ab jetzt lese ich alles vor, was Sie in die Zwischenablage kopieren!";

} // namespace vk
