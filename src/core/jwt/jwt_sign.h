#pragma once
// Making a token: a header and a payload (JSON texts) signed with a key, in the compact form.

#include <string>
#include <string_view>

#include "core/jwt/jwt_algorithm.h"
#include "core/jwt/jwt_key.h"

namespace quorvel {

// The compact token of `payloadJson` (a JSON object) under `headerJson` (a JSON object, or
// empty for {"typ":"JWT"}), its "alg" set to `algorithm`, signed with the first key of `keys`
// that fits. Both parts are written compact, members in their order. A message when a text is
// not a JSON object or no key can sign.
[[nodiscard]] JwtResult<std::string> signJwt(std::string_view headerJson, std::string_view payloadJson,
                                                              JwtAlgorithm algorithm, const JwtKeySet &keys);

} // namespace quorvel
