#pragma once
// The signature primitives of tokens over OpenSSL: signing and checking the bytes
// "header.payload" with one key. ECDSA signatures are in the JWS form (R‖S), not DER.

#include <string>
#include <string_view>

#include "core/jwt/jwt_algorithm.h"
#include "core/jwt/jwt_key.h"

namespace quorvel {

// Whether `key` would be used for `algorithm`: the right type, the right curve, and no JWK
// "alg" naming another algorithm. Says nothing about the key's strength.
[[nodiscard]] bool jwtKeyFits(const JwtKey &key, JwtAlgorithm algorithm);

// Whether `signature` (raw bytes) is `key`'s signature of `input`; HMAC compares in constant
// time. False for a key that does not fit.
[[nodiscard]] bool checkJwtSignature(JwtAlgorithm algorithm, const JwtKey &key, std::string_view input,
                                     std::string_view signature);

// `key`'s signature of `input` (raw bytes); a message when the key cannot sign with it.
[[nodiscard]] JwtResult<std::string> makeJwtSignature(JwtAlgorithm algorithm, const JwtKey &key,
                                                                      std::string_view input);

} // namespace quorvel
