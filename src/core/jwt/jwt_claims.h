#pragma once
// What the registered claim names mean, and which claims carry a date, for showing a decoded
// token.

#include <optional>
#include <string_view>

#include "core/jwt/jwt_utils.h"

namespace quorvel {

// "Subject" for "sub", "Expires At" for "exp" and so on; none for names without a description.
[[nodiscard]] std::optional<std::string_view> jwtClaimDescription(std::string_view key);

// Whether a payload member of this name is shown with a date: "exp", "iat" and "nbf".
[[nodiscard]] bool isJwtTimestampClaim(std::string_view key);

// What a payload date claim holds: nothing, a date, a number beyond the dates that can be shown
// (1e300, -1e20: not a valid time, never "no expiry"), or a value of another kind.
enum class JwtClaimDateKind { absent, date, outOfRange, notANumber };
[[nodiscard]] JwtClaimDateKind jwtClaimDateKind(const JwtDecodeResult &token, std::string_view key);

// The date of the payload claim `key` ("exp", "iat" or "nbf"); none for other names and for
// claims that give no date.
[[nodiscard]] std::optional<LocalDateTime> jwtClaimDate(const JwtDecodeResult &token, std::string_view key);

} // namespace quorvel
