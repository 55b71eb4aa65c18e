/*
 * Checks how EntryDateTime reads ISO date-times, which texts it refuses and how it writes them
 * back. A text without a zone designator is a local reading and stays one; a text with a
 * designator becomes a UTC instant and is written with "Z". Conversions between the two depend on
 * the process's time zone, so the tests that need them pin it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entries/entry_time.h"
#include "entries_test_support.h"

namespace quorvel {
namespace {

using testing::PinnedTimeZone;
using testing::utcInstant;

TEST(EntryDateTime, ReadsIsoFormsAndWritesTheFileForm)
{
    const PinnedTimeZone zone;
    // Each pair is the text read and the text written. Fractions get three digits, or six when
    // microseconds are needed: ".1" becomes ".100", and ".120000" shrinks to ".120". A seventh
    // digit is cut off, not rounded. Offsets are subtracted to reach UTC, so 14:07:09-0130 becomes
    // 15:37:09Z, and 00:30+01:00 on 1 January falls into the previous year.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2024-03-05T14:07:09.123456", "2024-03-05T14:07:09.123456"},
        {"2024-03-05T14:07:09.120", "2024-03-05T14:07:09.120"},
        {"2024-03-05T14:07:09.120000", "2024-03-05T14:07:09.120"},
        {"2024-03-05T14:07:09.000001", "2024-03-05T14:07:09.000001"},
        {"2024-03-05T14:07:09", "2024-03-05T14:07:09.000"},
        {"2024-03-05T14:07:09.1", "2024-03-05T14:07:09.100"},
        {"2024-03-05T14:07:09,25", "2024-03-05T14:07:09.250"},
        {"2024-03-05T14:07:09.1234567", "2024-03-05T14:07:09.123456"},
        {"2024-03-05T14:07", "2024-03-05T14:07:00.000"},
        {"2024-03-05 14:07:09", "2024-03-05T14:07:09.000"},
        {"2024-03-05", "2024-03-05T00:00:00.000"},
        {"2024-02-29T23:59:59.999999", "2024-02-29T23:59:59.999999"},
        // A zone designator gives a UTC instant, written back in UTC with "Z".
        {"2024-03-05T14:07:09Z", "2024-03-05T14:07:09.000Z"},
        {"2024-03-05T14:07:09.5z", "2024-03-05T14:07:09.500Z"},
        {"2024-03-05T14:07:09.5+02:00", "2024-03-05T12:07:09.500Z"},
        {"2024-03-05T14:07:09-0130", "2024-03-05T15:37:09.000Z"},
        {"2024-03-05T14:07:09+05", "2024-03-05T09:07:09.000Z"},
        {"2024-01-01T00:30:00+01:00", "2023-12-31T23:30:00.000Z"},
        {"0999-01-01T00:00:00Z", "0999-01-01T00:00:00.000Z"},
    };
    for (const auto &[text, written] : cases) {
        const auto date = EntryDateTime::parse(text);
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(date->toString(), written) << text;
        EXPECT_EQ(date->isUtc(), written.ends_with('Z')) << text;
        // The written form must read back as an equal value, or dates would shift each time a file
        // is loaded and saved.
        EXPECT_EQ(EntryDateTime::parse(written), date) << text;
    }
}

TEST(EntryDateTime, RefusesWhatIsNotADateTime)
{
    // Besides malformed texts, the list has well-formed ones with impossible values, such as 29
    // February 2023. The last is valid as written, but its offset moves the instant to 23:00 on
    // the day before year 0000 begins, which four digits cannot express.
    for (const std::string text : {"",
                                   "yesterday",
                                   "2024-3-5",
                                   "24-03-05",
                                   "2024/03/05",
                                   "2024-02-30",
                                   "2023-02-29",
                                   "2024-13-01",
                                   "2024-00-10",
                                   "2024-03-05T",
                                   "2024-03-05T24:00:00",
                                   "2024-03-05T12:60",
                                   "2024-03-05T12:00:60",
                                   "2024-03-05T12",
                                   "2024-03-05T12:00:00.",
                                   "2024-03-05T12:00:00+2",
                                   "2024-03-05T12:00:00+24:00",
                                   "2024-03-05T12:00:00+02:",
                                   "2024-03-05T12:00:00 junk",
                                   "2024-03-05T12:00:00ZZ",
                                   " 2024-03-05",
                                   "0000-01-01T00:00:00+01:00"}) {
        EXPECT_FALSE(EntryDateTime::parse(text)) << text;
    }
}

// The last check has a negative instant, 3599.75 seconds before the epoch. Rounding down gives
// -3600 seconds and a fraction of .250; rounding toward zero would give a negative fraction.
TEST(EntryDateTime, LocalReadingsFollowTheTimeZone)
{
    const PinnedTimeZone zone;
    // Summer time: two hours ahead of UTC; winter: one.
    const auto summer = EntryDateTime::localAt(utcInstant(2024, 7, 1, 10, 0, 0, 123456));
    EXPECT_EQ(summer.toString(), "2024-07-01T12:00:00.123456");
    EXPECT_FALSE(summer.isUtc());
    const auto winter = EntryDateTime::parse("2024-01-15T08:30:00.000");
    ASSERT_TRUE(winter);
    // 08:30 local time in January is one hour ahead of UTC, hence 07:30.
    EXPECT_EQ(winter->instant(), utcInstant(2024, 1, 15, 7, 30));

    // A UTC date-time is shown in local time but keeps its written form.
    const auto utc = EntryDateTime::parse("2024-07-01T10:00:00Z");
    ASSERT_TRUE(utc);
    // Both values stand for 10:00 UTC, shown as 12:00 in summer, but `summer` carries 123456 extra
    // microseconds that have to come off first.
    EXPECT_EQ(utc->localTime(), summer.localTime() - std::chrono::microseconds{123456});
    EXPECT_EQ(utc->toString(), "2024-07-01T10:00:00.000Z");

    // Instants before the Unix epoch keep their fraction on the right side.
    EXPECT_EQ(EntryDateTime::localAt(utcInstant(1969, 12, 31, 23, 0, 0, 250000)).toString(), "1970-01-01T00:00:00.250");
}

} // namespace
} // namespace quorvel
