/*
 * Turns entry dates from text into instants and back. Text without a zone is a wall-clock reading
 * whose instant comes from the C library and the process's time zone, while text with a zone is
 * reduced to a UTC instant. Either way the object stores both the instant, for comparing, and the
 * reading, for writing, so toString() needs no conversion. The same zoneless text can therefore
 * stand for another instant when TZ differs.
 */
#include "core/entries/entry_time.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "core/text/ascii.h"

namespace quorvel {

namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::microseconds;
using std::chrono::seconds;

// The range that four year digits can write, so that a UTC result can be read back. kLastDay is
// the start of that day, hence the extra day in the check in parse().
constexpr auto kFirstDay = std::chrono::sys_days{std::chrono::year{0} / 1 / 1};
constexpr auto kLastDay = std::chrono::sys_days{std::chrono::year{9999} / 12 / 31};

// The local wall-clock reading at `instant` (the process's time zone).
WallTime toLocalWall(Instant instant)
{
    // Rounds down, also before 1970: -0.5 s becomes -1 s with a remainder of +0.5 s, so the
    // fraction added back below is never negative.
    const auto whole = floor<seconds>(instant);
    const std::time_t t = whole.time_since_epoch().count();
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return WallTime{instant.time_since_epoch()};
    const auto day = std::chrono::local_days{std::chrono::year{tm.tm_year + 1900} /
                                             std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)} /
                                             std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    return day + std::chrono::hours{tm.tm_hour} + std::chrono::minutes{tm.tm_min} + seconds{tm.tm_sec} +
           (instant - whole);
}

// The instant of a local wall-clock reading. In a repeated hour the C library picks one of the
// two instants; in a skipped hour it moves on. Either is fine for ordering.
Instant fromLocalWall(WallTime wall)
{
    const auto day = floor<std::chrono::days>(wall);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{floor<seconds>(wall - day)};
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_hour = static_cast<int>(hms.hours().count());
    tm.tm_min = static_cast<int>(hms.minutes().count());
    tm.tm_sec = static_cast<int>(hms.seconds().count());
    // Lets the C library work out whether summer time applies on that date; a fixed 0 would put
    // summer readings an hour off.
    tm.tm_isdst = -1;
    // mktime returns -1 both on failure and for the valid second before the epoch, so errno has to
    // start at 0 to tell the two apart.
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    const auto fraction = wall - floor<seconds>(wall);
    if (t == static_cast<std::time_t>(-1) && errno != 0) // out of the C library's range: read as UTC
        return Instant{wall.time_since_epoch()};
    return Instant{duration_cast<microseconds>(seconds{t}) + fraction};
}

// Reads exactly `count` decimal digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t &pos, std::size_t count)
{
    // `pos` moves only once all the digits are read, so a failed call leaves it where it was.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

// Steps over `c` if it comes next and otherwise leaves `pos` alone, so parse() can try
// alternatives one after another.
bool take(std::string_view text, std::size_t &pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

EntryDateTime EntryDateTime::localAt(Instant instant)
{
    return EntryDateTime(instant, toLocalWall(instant), false);
}

EntryDateTime EntryDateTime::localWall(WallTime wall)
{
    // The reading is stored as given even if the instant had to be moved out of a skipped hour, so
    // the text written is the time that was read.
    return EntryDateTime(fromLocalWall(wall), wall, false);
}

EntryDateTime EntryDateTime::utc(Instant instant)
{
    return EntryDateTime(instant, WallTime{instant.time_since_epoch()}, true);
}

std::optional<EntryDateTime> EntryDateTime::parse(std::string_view text)
{
    std::size_t pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !take(text, pos, '-'))
        return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || !take(text, pos, '-'))
        return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    // Rejects dates such as 2023-02-29 before the conversion to local_days, which gives no
    // specified day for them.
    if (!ymd.ok())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    std::int64_t micros = 0;
    if (take(text, pos, 'T') || take(text, pos, 't') || take(text, pos, ' ')) {
        const auto h = digits(text, pos, 2);
        if (!h || !take(text, pos, ':'))
            return std::nullopt;
        const auto m = digits(text, pos, 2);
        if (!m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (take(text, pos, ':')) {
            const auto s = digits(text, pos, 2);
            if (!s)
                return std::nullopt;
            second = *s;
            if (take(text, pos, '.') || take(text, pos, ',')) {
                std::size_t count = 0;
                while (pos < text.size() && isDigit(text[pos])) {
                    // Digits past the sixth are passed over but still counted: ".1234567" gives
                    // 123456.
                    if (count < 6)
                        micros = micros * 10 + (text[pos] - '0');
                    ++count;
                    ++pos;
                }
                if (count == 0)
                    return std::nullopt;
                // Scales a short fraction up to microseconds: ".12" is read as 12 and takes four
                // more steps to 120000.
                for (std::size_t i = count; i < 6; ++i)
                    micros *= 10;
            }
        }
        // A leap second (23:59:60) and 24:00 are refused as well.
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }

    const WallTime wall = std::chrono::local_days{ymd} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                          seconds{second} + microseconds{micros};
    if (pos == text.size())
        return localWall(wall);

    std::chrono::minutes offset{0};
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        const auto oh = digits(text, pos, 2);
        if (!oh)
            return std::nullopt;
        int om = 0;
        if (pos < text.size()) {
            // The colon is optional, so the result is ignored: "+0530" and "+05:30" both give 330
            // minutes, while "+05:" fails for want of digits.
            take(text, pos, ':');
            const auto m = digits(text, pos, 2);
            if (!m)
                return std::nullopt;
            om = *m;
        }
        if (*oh > 23 || om > 59)
            return std::nullopt;
        offset = std::chrono::minutes{(*oh * 60 + om) * (negative ? -1 : 1)};
    } else if (!take(text, pos, 'Z') && !take(text, pos, 'z')) {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // An offset says how far the reading is ahead of UTC, so it is subtracted: 14:07+02:00 is
    // 12:07 UTC. That can leave the year range, as 0000-01-01T00:00+01:00 does, hence the check.
    const Instant instant = Instant{wall.time_since_epoch()} - offset;
    if (instant < kFirstDay || instant >= kLastDay + std::chrono::days{1})
        return std::nullopt;
    return utc(instant);
}

std::string EntryDateTime::toString() const
{
    const auto day = floor<std::chrono::days>(m_wall);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{m_wall - day};
    const auto micros = hms.subseconds().count();
    char buffer[40];
    int length =
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                      static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                      static_cast<int>(hms.seconds().count()), static_cast<int>(micros / 1000));
    std::string out(buffer, static_cast<std::size_t>(length));
    // The last three digits are padded like the first three: 120007 microseconds are written as
    // ".120007", and 120000 as ".120".
    if (micros % 1000 != 0) {
        length = std::snprintf(buffer, sizeof buffer, "%03d", static_cast<int>(micros % 1000));
        out.append(buffer, static_cast<std::size_t>(length));
    }
    if (m_utc)
        out += 'Z';
    return out;
}

WallTime EntryDateTime::localTime() const
{
    // A UTC date is converted at each call, with the time zone in force then.
    return m_utc ? toLocalWall(m_instant) : m_wall;
}

} // namespace quorvel
