// Token decoding and verification never throw, nor does reading a key, and what is decoded
// can be shown.

#include "core/json/json_writer.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_key.h"
#include "core/jwt/jwt_utils.h"
#include "core/jwt/jwt_verify.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto text = fuzz::asText(data, size);
    (void)readJwtKeys(text);
    const auto token = decodeJwt(text);
    if (!token)
        return 0;
    (void)token->algorithm();
    const Instant now{};
    (void)token->isExpired(now);
    static const JwtKeySet secret = *jwtSecret("fuzz", JwtSecretEncoding::text);
    (void)jwtVerdictText(verifyJwt(text, secret, now), now);
    for (const auto &date : {token->expiresAt(), token->notBefore(), token->issuedAt()}) {
        if (date) {
            (void)formatJwtDate(*date);
            (void)relativeTime(date->instant, now);
        }
    }
    for (const auto &member : token->payload)
        (void)jwtClaimDate(*token, member.key);
    try {
        fuzz::requireValidJson(prettyJson(token->header), "the header is written as JSON");
        fuzz::requireValidJson(prettyJson(token->payload), "the payload is written as JSON");
    } catch (const FormatError &) {
        // A number with no JSON form (the writer says so).
    }
    return 0;
}
