#pragma once
// The signature algorithms of tokens (JWA names) and the kind of key each one needs.

#include <optional>
#include <span>
#include <string_view>

namespace quorvel {

enum class JwtAlgorithm { hs256, hs384, hs512, rs256, rs384, rs512, ps256, ps384, ps512, es256, es384, es512, edDsa };

// The kind of key an algorithm needs: HS a secret, RS and PS an RSA key, ES an EC key on the
// curve of its size, EdDSA an Ed25519 key.
enum class JwtKeyType { hmac, rsa, ec, ed25519 };

// Every algorithm, in the order the program lists them.
[[nodiscard]] std::span<const JwtAlgorithm> jwtAlgorithms();
// "HS256", …, "EdDSA".
[[nodiscard]] std::string_view jwtAlgorithmName(JwtAlgorithm algorithm);
// The algorithm of a JWA name, matched exactly; none for "none" and for names not listed.
[[nodiscard]] std::optional<JwtAlgorithm> jwtAlgorithmNamed(std::string_view name);

[[nodiscard]] JwtKeyType jwtKeyTypeOf(JwtAlgorithm algorithm);
// "an HMAC secret", "an RSA key", "an EC key", "an Ed25519 key", for messages.
[[nodiscard]] std::string_view jwtKeyTypeText(JwtKeyType type);
// The curve an ES algorithm signs on as its JWK "crv" name ("P-256", "P-384", "P-521"); empty
// for the other algorithms.
[[nodiscard]] std::string_view jwtCurveOf(JwtAlgorithm algorithm);

} // namespace quorvel
