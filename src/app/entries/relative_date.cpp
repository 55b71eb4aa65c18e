/*
 * Turns the time between two instants into a short age, or a calendar date once seven full days
 * have passed.
 */
#include "entries/relative_date.h"

#include <chrono>

QString relativeDate(const quorvel::EntryDateTime &updatedAt, quorvel::Instant now)
{
    using namespace std::chrono;
    const std::int64_t d = (now - updatedAt.instant()).count(); // microseconds
    // Integer division drops the remainder: 90 minutes give 0 days, then 1 hour, so "1h ago".
    const std::int64_t days = d / 86'400'000'000LL;
    if (days == 0) {
        const std::int64_t hours = d / 3'600'000'000LL;
        if (hours != 0)
            return QStringLiteral("%1h ago").arg(hours);
        return QStringLiteral("%1m ago").arg(d / 60'000'000LL);
    }
    if (days < 7)
        return QStringLiteral("%1d ago").arg(days);
    const year_month_day date{floor<std::chrono::days>(updatedAt.localTime())};
    return QStringLiteral("%1/%2/%3").arg(unsigned(date.day())).arg(unsigned(date.month())).arg(int(date.year()));
}
