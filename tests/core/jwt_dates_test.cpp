/*
 * Checks how date claims of a token become instants, local date text, expiry answers and relative
 * times. Most tests build a token around a JSON payload, decode it and query the result. The
 * JwtDates fixture controls the process-wide TZ variable, on which the local dates depend, and
 * puts it back afterwards. The relative time and claim name tests need no zone and use plain TEST.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "../common/jwt_token.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_utils.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::makeToken;

// Central European rules written out, so the tests need no time-zone database.
constexpr const char *kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Tests of this fixture change the environment of the whole process, so they must not run at the
// same time as other threads that read the zone. The kBerlin rule means one hour ahead of UTC,
// with summer time from the last Sunday of March to the last Sunday of October.
class JwtDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the pointer from getenv may become invalid
        // once setenv runs.
        if (const char *tz = std::getenv("TZ"))
            m_savedTz = tz;
        useZone(kBerlin);
    }
    void TearDown() override
    {
        // A variable that was unset before must be unset again, since an empty TZ is not the same
        // as none.
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void useZone(const char *zone)
    {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value; localtime_r, for one, need not reread it
        // by itself.
        tzset();
    }

private:
    std::optional<std::string> m_savedTz;
};

JwtDecodeResult tokenWithPayload(const std::string &payload, const std::string &header = R"({"alg":"HS256"})")
{
    auto result = decodeJwt(makeToken(header, payload));
    EXPECT_TRUE(result) << payload;
    // If decoding failed, the expectation above has recorded it, and an empty result lets the
    // caller go on without dereferencing nothing.
    return result.value_or(JwtDecodeResult{});
}

Instant at(std::int64_t seconds, std::int64_t micros = 0)
{
    return Instant(std::chrono::seconds(seconds) + std::chrono::microseconds(micros));
}

TEST_F(JwtDates, OnlyNumbersWithinTheDateRangeGiveAnExpiry)
{
    struct Case {
        std::string exp;
        std::optional<std::int64_t> seconds;
    };
    // Fractions are cut towards zero, so -1.5 gives -1, and this happens before the range check:
    // 8640000000000.9 is accepted while 8640000000001 is not. Numbers inside strings or containers
    // do not count.
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"1700000000.9", 1700000000},
        {"-1.5", -1},
        {"-0.0", 0},
        {"0", 0},
        {"1e3", 1000},
        {"8640000000000", 8640000000000},
        {"-8640000000000", -8640000000000},
        {"8640000000000.9", 8640000000000},
        {"8640000000001", std::nullopt},
        {"-8640000000001", std::nullopt},
        {"1e300", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"\"1700000000\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1700000000]", std::nullopt},
        {"{\"at\":1700000000}", std::nullopt},
    };
    for (const auto &[exp, seconds] : cases) {
        const JwtDecodeResult token = tokenWithPayload(R"({"exp":)" + exp + "}");
        const auto expiry = token.expiresAt();
        ASSERT_EQ(expiry.has_value(), seconds.has_value()) << exp;
        // Without a usable expiry isExpired gives no answer at all, rather than false.
        EXPECT_EQ(token.isExpired(at(0)).has_value(), seconds.has_value()) << exp;
        if (expiry) {
            EXPECT_EQ(expiry->instant.time_since_epoch().count(), *seconds) << exp;
        }
    }
}

TEST_F(JwtDates, ClaimsComeFromThePayloadByExactName)
{
    // The header's exp and the payload's EXP are both decoys: only a lower-case name in the
    // payload counts.
    const JwtDecodeResult token = tokenWithPayload(R"({"EXP":1,"nbf":2,"iat":3,"Iat":4})", R"({"exp":5})");
    EXPECT_FALSE(token.expiresAt());
    EXPECT_FALSE(token.isExpired(at(100)));
    ASSERT_TRUE(token.notBefore());
    EXPECT_EQ(token.notBefore()->instant.time_since_epoch().count(), 2);
    ASSERT_TRUE(token.issuedAt());
    EXPECT_EQ(token.issuedAt()->instant.time_since_epoch().count(), 3);

    EXPECT_EQ(jwtClaimDate(token, "nbf"), token.notBefore());
    EXPECT_EQ(jwtClaimDate(token, "iat"), token.issuedAt());
    EXPECT_FALSE(jwtClaimDate(token, "exp"));
    // The payload does hold a number under EXP, but that is not a recognised date claim.
    EXPECT_FALSE(jwtClaimDate(token, "EXP"));
}

TEST_F(JwtDates, ExpiredOnlyStrictlyAfterTheExpiryInstant)
{
    // The expiry is cut to 1000 seconds, so one microsecond after 1000 already counts as expired.
    // Comparing with false rather than negating matters, because an empty optional would not equal
    // false.
    const JwtDecodeResult token = tokenWithPayload(R"({"exp":1000.9})");
    EXPECT_EQ(token.isExpired(at(999, 999'999)), false);
    EXPECT_EQ(token.isExpired(at(1000)), false);
    EXPECT_EQ(token.isExpired(at(1000, 1)), true);
    EXPECT_EQ(token.isExpired(at(-5)), false);
}

TEST_F(JwtDates, LocalDatesFollowTheZoneRules)
{
    struct Case {
        const char *zone;
        std::int64_t seconds;
        const char *text;
    };
    // The pair around 1711846800 is one second apart in UTC, yet local time jumps from 01:59:59 to
    // 03:00:00. The UTC0 rows with 8640000000000 are the two ends of the accepted range, where
    // years have six digits and may be negative.
    const Case cases[] = {
        {kBerlin, 1709626024, "Mar 5, 2024  09:07:04"}, // winter time, UTC+1
        {kBerlin, 1734988500, "Dec 23, 2024  22:15:00"},
        {kBerlin, 1735686000, "Jan 1, 2025  00:00:00"},  // local midnight
        {kBerlin, 1719835200, "Jul 1, 2024  14:00:00"},  // summer time, UTC+2
        {kBerlin, 1711846799, "Mar 31, 2024  01:59:59"}, // the second before the clocks go forward
        {kBerlin, 1711846800, "Mar 31, 2024  03:00:00"},
        {kBerlin, -1, "Jan 1, 1970  00:59:59"},
        {"UTC0", -1, "Dec 31, 1969  23:59:59"},
        {"UTC0", 8640000000000, "Sep 13, 275760  00:00:00"},
        {"UTC0", -8640000000000, "Apr 20, -271821  00:00:00"},
        {"UTC0", 951782400, "Feb 29, 2000  00:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1735686000, "Dec 31, 2024  18:00:00"},
    };
    for (const auto &[zone, seconds, text] : cases) {
        // The zone has to be set before formatting, as the same seconds give different text:
        // 1735686000 is midnight in Berlin but 18:00 of the day before in the EST5EDT row.
        useZone(zone);
        const JwtDecodeResult token = tokenWithPayload(R"({"iat":)" + std::to_string(seconds) + "}");
        ASSERT_TRUE(token.issuedAt()) << seconds;
        EXPECT_EQ(formatJwtDate(*token.issuedAt()), text) << zone << " " << seconds;
    }
}

TEST(RelativeTime, TruncatesToTheLargestUnitBelowItsLimit)
{
    constexpr std::int64_t second = 1'000'000;
    constexpr std::int64_t minute = 60 * second;
    constexpr std::int64_t hour = 60 * minute;
    constexpr std::int64_t day = 24 * hour;
    struct Case {
        std::int64_t micros; // when minus now
        const char *text;
    };
    // The sign is taken before truncation, so one microsecond in the past is "0s ago" while zero
    // counts as "in 0s". A year is 365 days: 729 days still give 1y and 730 give 2y.
    const Case cases[] = {
        {0, "in 0s"},
        {1, "in 0s"},
        {-1, "0s ago"},
        {45 * second, "in 45s"},
        {60 * second - 1, "in 59s"},
        {60 * second, "in 1m"},
        {-(59 * second + 900'000), "59s ago"},
        {-60 * second, "1m ago"},
        {hour - 1, "in 59m"},
        {hour, "in 1h"},
        {23 * hour + 59 * minute, "in 23h"},
        {day - 1, "in 23h"},
        {day, "in 1d"},
        {-2 * day, "2d ago"},
        {-364 * day, "364d ago"},
        {-365 * day, "1y ago"},
        {729 * day, "in 1y"},
        {730 * day, "in 2y"},
    };
    const Instant now = at(1700000000, 123'456);
    for (const auto &[micros, text] : cases)
        EXPECT_EQ(relativeTime(now + std::chrono::microseconds(micros), now), text) << micros;
}

TEST(RelativeTime, SpansTheWholeDateRangeFromAnyNow)
{
    // Each end is 8.64e18 microseconds from the epoch and fits a signed 64-bit count, but the gap
    // of 1.728e19 does not, so plainly subtracting the two would overflow. The gap is 200000000
    // days, and divided by 365 that gives 547945 years.
    const Instant latest = at(8640000000000);
    const Instant earliest = at(-8640000000000);
    EXPECT_EQ(relativeTime(latest, earliest), "in 547945y");
    EXPECT_EQ(relativeTime(earliest, latest), "547945y ago");
}

TEST(JwtClaimDescription, NamesTheRegisteredClaimsExactly)
{
    EXPECT_EQ(jwtClaimDescription("sub"), "Subject");
    EXPECT_EQ(jwtClaimDescription("exp"), "Expires At");
    EXPECT_EQ(jwtClaimDescription("kid"), "Key ID");
    EXPECT_EQ(jwtClaimDescription("jti"), "JWT ID");
    // Lookup is case-sensitive, and an unknown or empty name gives no description.
    EXPECT_FALSE(jwtClaimDescription("Sub"));
    EXPECT_FALSE(jwtClaimDescription("name"));
    EXPECT_FALSE(jwtClaimDescription(""));
}

} // namespace
} // namespace quorvel
