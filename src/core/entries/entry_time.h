#pragma once
// Time for entries: the instant type, the clock that tests replace, and the date-time form the
// entries file holds (a local wall-clock reading, or a UTC instant when read with a zone).

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/time/instant.h"

namespace quorvel {

// A wall-clock reading without a zone, at microsecond resolution.
using WallTime = std::chrono::local_time<std::chrono::microseconds>;

// A date-time of an entry, microsecond resolution. Either a local wall-clock reading (made by
// the program, or read without a zone designator), written back without a zone; or a UTC
// instant (read with "Z" or a numeric offset), written back in UTC followed by "Z".
// Local readings are turned into instants with the process's time zone (TZ).
class EntryDateTime {
public:
    // The local wall-clock reading at `instant`.
    [[nodiscard]] static EntryDateTime localAt(Instant instant);
    // A local wall-clock reading as given.
    [[nodiscard]] static EntryDateTime localWall(WallTime wall);
    // `instant`, kept and written in UTC.
    [[nodiscard]] static EntryDateTime utc(Instant instant);

    // Reads an ISO 8601 date-time in extended form: YYYY-MM-DD, optionally followed by "T" (or
    // a space) and hh:mm[:ss[.fraction]], optionally followed by "Z" or an offset (+hh, +hhmm,
    // +hh:mm). Fraction digits beyond microseconds are dropped. None when it is not one, when a
    // field is out of range, or when the UTC result falls outside the years 0000 to 9999.
    [[nodiscard]] static std::optional<EntryDateTime> parse(std::string_view text);

    // 2024-03-05T14:07:09.120 or 2024-03-05T14:07:09.123456 (microseconds only when not zero),
    // with "Z" appended for a UTC date-time.
    [[nodiscard]] std::string toString() const;

    // The moment it stands for; the order of a loaded list.
    [[nodiscard]] Instant instant() const
    {
        return m_instant;
    }
    // The wall-clock reading in the local time zone (a UTC date-time converted to local time).
    [[nodiscard]] WallTime localTime() const;
    [[nodiscard]] bool isUtc() const
    {
        return m_utc;
    }

    friend bool operator==(const EntryDateTime &, const EntryDateTime &) = default;

private:
    EntryDateTime(Instant instant, WallTime wall, bool utc) : m_instant(instant), m_wall(wall), m_utc(utc) {}

    Instant m_instant;
    WallTime m_wall; // the reading written out: local, or UTC when m_utc
    bool m_utc = false;
};

} // namespace quorvel
