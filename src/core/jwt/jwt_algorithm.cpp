/*
 * Maps each token signature algorithm to its name, to the kind of key it needs and, for the ES
 * ones, to its curve. One constant table holds the names; the list of algorithms and the lookups
 * in both directions are all drawn from it, so they cannot disagree. Nothing here allocates or
 * changes state, and the views returned point at constants that live as long as the program.
 */
#include "core/jwt/jwt_algorithm.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {

// The table's order is the order in which the algorithms are listed. Its count must match the
// entries: a larger one would leave pairs of hs256 with an empty name at the end, which a lookup
// of the empty name would then find.
constexpr std::array<std::pair<JwtAlgorithm, std::string_view>, 13> kNames = {{
    {JwtAlgorithm::hs256, "HS256"},
    {JwtAlgorithm::hs384, "HS384"},
    {JwtAlgorithm::hs512, "HS512"},
    {JwtAlgorithm::rs256, "RS256"},
    {JwtAlgorithm::rs384, "RS384"},
    {JwtAlgorithm::rs512, "RS512"},
    {JwtAlgorithm::ps256, "PS256"},
    {JwtAlgorithm::ps384, "PS384"},
    {JwtAlgorithm::ps512, "PS512"},
    {JwtAlgorithm::es256, "ES256"},
    {JwtAlgorithm::es384, "ES384"},
    {JwtAlgorithm::es512, "ES512"},
    {JwtAlgorithm::edDsa, "EdDSA"},
}};

// Copied out of kNames at compile time, because a span of algorithms needs them side by side,
// without the names between them.
constexpr std::array<JwtAlgorithm, 13> kAll = [] {
    std::array<JwtAlgorithm, 13> all{};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        all[i] = kNames[i].first;
    return all;
}();

} // namespace

std::span<const JwtAlgorithm> jwtAlgorithms()
{
    return kAll;
}

std::string_view jwtAlgorithmName(JwtAlgorithm algorithm)
{
    for (const auto &[value, name] : kNames) {
        if (value == algorithm)
            return name;
    }
    return {};
}

std::optional<JwtAlgorithm> jwtAlgorithmNamed(std::string_view name)
{
    for (const auto &[value, known] : kNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

JwtKeyType jwtKeyTypeOf(JwtAlgorithm algorithm)
{
    switch (algorithm) {
    case JwtAlgorithm::hs256:
    case JwtAlgorithm::hs384:
    case JwtAlgorithm::hs512:
        return JwtKeyType::hmac;
    case JwtAlgorithm::rs256:
    case JwtAlgorithm::rs384:
    case JwtAlgorithm::rs512:
    case JwtAlgorithm::ps256:
    case JwtAlgorithm::ps384:
    case JwtAlgorithm::ps512:
        return JwtKeyType::rsa;
    case JwtAlgorithm::es256:
    case JwtAlgorithm::es384:
    case JwtAlgorithm::es512:
        return JwtKeyType::ec;
    case JwtAlgorithm::edDsa:
        return JwtKeyType::ed25519;
    }
    return JwtKeyType::hmac;
}

std::string_view jwtKeyTypeText(JwtKeyType type)
{
    switch (type) {
    case JwtKeyType::hmac:
        return "an HMAC secret";
    case JwtKeyType::rsa:
        return "an RSA key";
    case JwtKeyType::ec:
        return "an EC key";
    case JwtKeyType::ed25519:
        return "an Ed25519 key";
    }
    return {};
}

std::string_view jwtCurveOf(JwtAlgorithm algorithm)
{
    switch (algorithm) {
    case JwtAlgorithm::es256:
        return "P-256";
    case JwtAlgorithm::es384:
        return "P-384";
    // The 512 in ES512 is the size of its SHA-512 hash; the curve has 521 bits.
    case JwtAlgorithm::es512:
        return "P-521";
    default:
        return {};
    }
}

} // namespace quorvel
