#pragma once
// Whether a token is genuine and still good: its signature checked with a key, and its time
// claims ("exp", "nbf", "iat") checked at a given instant with a leeway.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/jwt/jwt_key.h"
#include "core/time/instant.h"

namespace quorvel {

enum class JwtSignatureStatus {
    valid,   // a key of the set verifies it
    invalid, // no key verifies it, or the signature is not base64url
    refused, // never checked: alg none, an algorithm that does not fit the key, a weak key…
};

// One finding on a time claim.
struct JwtTimeFinding {
    enum class Kind {
        expires,        // "exp" still ahead (or within the leeway): holds
        expired,        // "exp" plus the leeway lies before now
        notYetValid,    // "nbf" lies after now plus the leeway
        issuedInFuture, // "iat" lies after now plus the leeway
        outOfRange,     // a number beyond the dates that can be shown: not a valid time
        notANumber,     // present but not a number
    };
    Kind kind = Kind::expires;
    std::string claim; // "exp", "nbf" or "iat"
    Instant at{};      // the claim's instant, for the kinds that have one
};

struct JwtVerdict {
    JwtSignatureStatus signature = JwtSignatureStatus::invalid;
    std::string reason; // why it was refused, or which key verified it ("kid rsa")
    std::vector<JwtTimeFinding> times;

    // Whether every time claim holds (no claim at all holds too).
    [[nodiscard]] bool timesHold() const;
    // Valid signature and time claims that hold.
    [[nodiscard]] bool good() const
    {
        return signature == JwtSignatureStatus::valid && timesHold();
    }
};

// The verdict on `token` (compact form) with `keys` at `now`, allowing `leeway` for clock skew
// in the time claims. Never throws; an undecodable token is refused.
[[nodiscard]] JwtVerdict verifyJwt(std::string_view token, const JwtKeySet &keys, Instant now,
                                   std::chrono::seconds leeway = std::chrono::seconds{0});

// "signature valid · expired 3 h ago", "invalid signature · expires in 2 h",
// "alg none is never verified · no expiry": the signature's part, then each time finding.
[[nodiscard]] std::string jwtVerdictText(const JwtVerdict &verdict, Instant now);
// The text of one time finding: "expired 3 h ago", "not yet valid (in 5 m)", "exp out of range".
[[nodiscard]] std::string jwtTimeFindingText(const JwtTimeFinding &finding, Instant now);

} // namespace quorvel
