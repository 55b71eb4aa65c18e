#pragma once
// Base64 for signatures, keys and secrets: the URL-safe alphabet of tokens and JWKs (no
// padding written, padding accepted) and the standard one that users paste secrets in.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum class Base64Alphabet { standard, url };

// The bytes as base64url without padding, as tokens carry them.
[[nodiscard]] std::string encodeBase64Url(std::string_view bytes);

// The bytes of `text` in the given alphabet; "=" padding is optional but, when present, must
// be right. None for any other character, for a length no bytes give, and for stray bits.
[[nodiscard]] std::optional<std::string> decodeBase64(std::string_view text, Base64Alphabet alphabet);

} // namespace quorvel
