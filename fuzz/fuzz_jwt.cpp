// Token decoding never throws, and what it decodes can be shown.

#include "core/json/json_writer.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_utils.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto token = decodeJwt(fuzz::asText(data, size));
    if (!token)
        return 0;
    (void)token->algorithm();
    const Instant now{};
    (void)token->isExpired(now);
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
