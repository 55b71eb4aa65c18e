#pragma once
// The decoder's verdict line: what checking the token with the user's key found, in words, and
// whether that is good news.

#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/jwt/jwt_key.h"
#include "core/time/instant.h"

namespace jwt_view {

struct VerdictLine {
    QString text; // "Signature verified", "Invalid signature", "Signature verified · Expired 3h ago"
    bool good = false;

    friend bool operator==(const VerdictLine &, const VerdictLine &) = default;
};

// The line for `token` checked with `keys` at `now`, allowing `leeway` for clock skew; none
// without a key (nothing to say) or without a token. A key that cannot be read says why.
[[nodiscard]] std::optional<VerdictLine>
verdictLine(std::string_view token, const std::optional<quorvel::JwtResult<quorvel::JwtKeySet>> &keys,
            quorvel::Instant now, std::chrono::seconds leeway = std::chrono::seconds{0});

} // namespace jwt_view
