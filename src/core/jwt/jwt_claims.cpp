/*
 * Explains the well-known claim names and sorts out what a date claim holds. The dates themselves
 * come from the decoded token; the code here picks the one asked for and tells apart the reasons
 * why there may be none.
 */
#include "core/jwt/jwt_claims.h"

#include <array>
#include <utility>

namespace quorvel {

std::optional<std::string_view> jwtClaimDescription(std::string_view key)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kDescriptions = {{
        {"sub", "Subject"},
        {"iss", "Issuer"},
        {"aud", "Audience"},
        {"exp", "Expires At"},
        {"iat", "Issued At"},
        {"nbf", "Not Before"},
        {"jti", "JWT ID"},
        {"alg", "Algorithm"},
        {"typ", "Type"},
        {"kid", "Key ID"},
    }};
    for (const auto &[name, description] : kDescriptions) {
        if (name == key)
            return description;
    }
    return std::nullopt;
}

bool isJwtTimestampClaim(std::string_view key)
{
    return key == "exp" || key == "iat" || key == "nbf";
}

JwtClaimDateKind jwtClaimDateKind(const JwtDecodeResult &token, std::string_view key)
{
    const JsonValue *value = token.payload.find(key);
    if (!value)
        return JwtClaimDateKind::absent;
    switch (value->kind()) {
    case JsonValue::Kind::integer:
    case JsonValue::Kind::bigInteger:
    case JsonValue::Kind::floating:
        // A number without a date counts as out of range. This holds for "exp", "iat" and "nbf"
        // only: jwtClaimDate knows no other name, so a numeric "sub" would come out as outOfRange
        // too.
        return jwtClaimDate(token, key) ? JwtClaimDateKind::date : JwtClaimDateKind::outOfRange;
    default:
        return JwtClaimDateKind::notANumber;
    }
}

std::optional<LocalDateTime> jwtClaimDate(const JwtDecodeResult &token, std::string_view key)
{
    if (key == "exp")
        return token.expiresAt();
    if (key == "iat")
        return token.issuedAt();
    if (key == "nbf")
        return token.notBefore();
    return std::nullopt;
}

} // namespace quorvel
