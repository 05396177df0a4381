#pragma once
// Differences between two points in time, split into weeks, days, hours, minutes and seconds.

#include <QDateTime>

namespace vk
{

// Both read as clock times in the time frame of the first date, so a daylight-saving change between
// them does not add or take an hour.
//
// d = second - first: `days` its whole days (towards zero), `hours`, `minutes`, `seconds` the clock
// time of what is left (always 0..23, 0..59, 0..59, also when second lies before first).
void DateDiffValues(const QDateTime &first, const QDateTime &second, int &days, int &hours, int &minutes,
                    int &seconds);

// s = the seconds from the clock time `from` to the clock time `to` (an invalid `to` means now). Each part
// that is passed, in the order weeks, days, hours, minutes, takes s divided by its unit and leaves the
// remainder in s. With `seconds` passed it takes the rest and the result is 0; otherwise the result is the
// rest.
qint64 DateDiffParts(const QDateTime &from, const QDateTime &to = QDateTime(), qint64 *weeks = nullptr,
                     qint64 *days = nullptr, qint64 *hours = nullptr, qint64 *minutes = nullptr,
                     qint64 *seconds = nullptr);

} // namespace vk
