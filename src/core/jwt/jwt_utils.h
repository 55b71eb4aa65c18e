#pragma once
// Taking a JSON Web Token apart (compact form, three base64url segments joined by "."), without
// verifying it, and the readable dates and relative times shown for its claims.
//
// "Now" is always a parameter that the caller passes, so callers and tests can pin it.
// Local dates follow the platform's time-zone rules (TZ) for the instant in question.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/time/instant.h"

namespace quorvel {

// An instant together with its wall-clock reading in the local time zone.
struct LocalDateTime {
    std::chrono::sys_seconds instant;
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalDateTime &, const LocalDateTime &) = default;
};

// The decoded token. Made only by decodeJwt; the derived values are computed afresh per call.
struct JwtDecodeResult {
    JsonObject header;
    JsonObject payload;
    std::string signature; // the third segment as it stood: base64url, not decoded, maybe empty

    // The header member "alg" in its plain text form; none when absent or null.
    [[nodiscard]] std::optional<std::string> algorithm() const;
    // The payload claims "exp", "nbf" and "iat" as local dates. Only a number whose whole
    // seconds lie within ±8.64e12 (the range of a date) gives one; anything else gives none
    // (jwtClaimDateKind in jwt_claims.h tells a number out of that range from no date at all).
    [[nodiscard]] std::optional<LocalDateTime> expiresAt() const;
    [[nodiscard]] std::optional<LocalDateTime> notBefore() const;
    [[nodiscard]] std::optional<LocalDateTime> issuedAt() const;
    // None without an expiry; otherwise whether `now` is strictly after it.
    [[nodiscard]] std::optional<bool> isExpired(Instant now) const;
};

// The decoded token, or none when the trimmed text is not three segments whose first two are
// base64url (padding optional) of UTF-8 JSON objects. Never throws.
[[nodiscard]] std::optional<JwtDecodeResult> decodeJwt(std::string_view token);

// A short distance from now: "in 45s", "in 12m", "3h ago", "2d ago", "1y ago" (a year is 365
// days; counts are truncated; a zero distance counts as ahead).
[[nodiscard]] std::string relativeTime(Instant when, Instant now);

// "Mar 5, 2024  09:07:04": month, day, year, two spaces, 24-hour time.
[[nodiscard]] std::string formatJwtDate(const LocalDateTime &when);

} // namespace quorvel
