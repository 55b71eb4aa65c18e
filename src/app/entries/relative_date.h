#pragma once
// The age of an entry as the saved-entries pane shows it: "5m ago", "3h ago", "2d ago", or the
// date (5/3/2024) from a week on.

#include <QString>

#include "core/entries/entry_time.h"

// `now` - `updatedAt`, truncated towards zero: minutes below an hour, hours below a day, days
// below a week, otherwise day/month/year of `updatedAt` in local time. A date in the future
// gives a negative count ("-3m ago", "-2d ago"), never the date.
[[nodiscard]] QString relativeDate(const quorvel::EntryDateTime &updatedAt, quorvel::Instant now);
