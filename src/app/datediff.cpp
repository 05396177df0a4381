#include "app/datediff.h"

#include <QTimeZone>

#include <cstdlib>

namespace vk
{

namespace
{
// Milliseconds between the clock readings of `from` and `to`, both read in the time frame of `from`:
// across a daylight-saving change 12:00 to 12:00 the next day is 24 hours, as the clock shows, not 23 or 25.
qint64 clockMsecs(const QDateTime &from, const QDateTime &to)
{
    QDateTime t;
    switch (from.timeSpec()) {
    case Qt::TimeZone:
        t = to.toTimeZone(from.timeZone());
        break;
    case Qt::OffsetFromUTC:
        t = to.toOffsetFromUtc(from.offsetFromUtc());
        break;
    case Qt::UTC:
        t = to.toUTC();
        break;
    case Qt::LocalTime:
        t = to.toLocalTime();
        break;
    }
    const QDateTime a(from.date(), from.time(), Qt::UTC), b(t.date(), t.time(), Qt::UTC);
    return a.msecsTo(b);
}
} // namespace

void DateDiffValues(const QDateTime &first, const QDateTime &second, int &days, int &hours, int &minutes,
                    int &seconds)
{
    // Whole seconds, as the clock parts of a date value are read.
    const qint64 ms = clockMsecs(first, second);
    const qint64 s = (ms >= 0 ? ms + 500 : ms - 500) / 1000;
    days = int(s / 86400);
    // A negative date value still has a positive time of day.
    const qint64 rest = std::llabs(s % 86400);
    hours = int(rest / 3600);
    minutes = int(rest % 3600 / 60);
    seconds = int(rest % 60);
}

qint64 DateDiffParts(const QDateTime &from, const QDateTime &to, qint64 *weeks, qint64 *days, qint64 *hours,
                     qint64 *minutes, qint64 *seconds)
{
    qint64 s = clockMsecs(from, to.isValid() ? to : QDateTime::currentDateTime()) / 1000;
    const std::pair<qint64 *, qint64> parts[] = {
        {weeks, 604800}, {days, 86400}, {hours, 3600}, {minutes, 60}};
    for (const auto &[part, unit] : parts) {
        if (!part)
            continue;
        *part = s / unit;
        s %= unit;
    }
    if (seconds) {
        *seconds = s;
        return 0;
    }
    return s;
}

} // namespace vk
