#pragma once
// Keys for verifying and signing tokens, read from what users have at hand: a secret (text or
// base64), a PEM public key, certificate or private key, a JWK or a JWK Set.
//
// Keys live only in memory: nothing here writes them anywhere.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/jwt/jwt_algorithm.h"
#include "core/jwt/jwt_result.h"

struct evp_pkey_st; // OpenSSL's EVP_PKEY, kept out of this header

namespace quorvel {

struct JwtKey {
    JwtKeyType type = JwtKeyType::hmac;
    std::string secret;                 // the HMAC secret's bytes; empty for the other types
    std::shared_ptr<evp_pkey_st> pkey;  // the public key, or the key pair; null for a secret
    bool hasPrivate = false;            // whether it can sign
    int bits = 0;                       // RSA: the modulus size
    std::string curve;                  // EC: "P-256", "P-384" or "P-521"
    std::string kid;                    // a JWK's "kid"; empty when it has none
    std::string alg;                    // a JWK's "alg"; empty when it has none
};

// One key, or the keys of a JWK Set.
using JwtKeySet = std::vector<JwtKey>;

// How the user says a pasted secret is written.
enum class JwtSecretEncoding { text, base64, base64url };

// Whether `text` looks like a PEM block or a JWK (JSON) rather than a secret.
[[nodiscard]] bool looksLikeJwtKey(std::string_view text);

// The keys of a PEM text (the first public key, certificate or private key in it), of a JWK or
// of a JWK Set; a message when it is none of these or unreadable.
[[nodiscard]] JwtResult<JwtKeySet> readJwtKeys(std::string_view text);

// A secret as the user wrote it (text as its UTF-8 bytes; base64 and base64url ignore white
// space at either end); a message when it is empty or not in that encoding.
[[nodiscard]] JwtResult<JwtKeySet> jwtSecret(std::string_view text, JwtSecretEncoding encoding);

// A key file: PEM or JWK when it looks like one, otherwise the secret's bytes with one trailing
// line feed dropped.
[[nodiscard]] JwtResult<JwtKeySet> readJwtKeyFile(std::string_view bytes);

// A random HMAC secret of `bytes` bytes (at least 32) from OpenSSL's generator; a message when
// the generator fails.
[[nodiscard]] JwtResult<std::string> generateJwtSecret(std::size_t bytes = 32);

} // namespace quorvel
