/*
 * Turns two JSON texts and a key set into a signed compact token. signJwt parses both texts, puts
 * the algorithm's name into the header, writes both parts as compact JSON, base64url-encodes them
 * and signs the joined result. The bytes that are signed also open the returned token, so nothing
 * may alter them in between. A FormatError from reading or writing JSON is caught here and becomes
 * a JwtFailure message.
 */
#include "core/jwt/jwt_sign.h"

#include "core/diff/compact_json.h"
#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/jwt/jwt_base64.h"
#include "core/jwt/jwt_signature.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

JwtResult<JsonObject> readObject(std::string_view text, std::string_view what)
{
    try {
        JsonValue value = parseJson(text);
        if (!value.isObject())
            return JwtFailure("the " + std::string(what) + " is not a JSON object");
        return std::move(value.asObject());
    } catch (const FormatError &error) {
        return JwtFailure("the " + std::string(what) + " is not JSON: " + std::string(error.what()));
    }
}

} // namespace

JwtResult<std::string> signJwt(std::string_view headerJson, std::string_view payloadJson,
                                                JwtAlgorithm algorithm, const JwtKeySet &keys)
{
    auto header = readObject(trimmed(headerJson).empty() ? R"({"typ":"JWT"})" : headerJson, "header");
    if (!header)
        return JwtFailure(header.error());
    const auto payload = readObject(payloadJson, "payload");
    if (!payload)
        return JwtFailure(payload.error());
    // "alg" leads, as issuers write it, unless the header already places it.
    JsonObject ordered;
    if (!header->find("alg"))
        ordered.set("alg", JsonValue(std::string(jwtAlgorithmName(algorithm))));
    // An "alg" in the caller's header keeps its position but not its value, so the header names
    // the algorithm that really signs.
    for (auto &member : *header)
        ordered.set(member.key, member.key == "alg" ? JsonValue(std::string(jwtAlgorithmName(algorithm))) : member.value);

    // Tokens carry compact JSON.
    std::string headerText;
    std::string payloadText;
    try {
        diff::appendCompactJson(headerText, JsonValue(std::move(ordered)));
        diff::appendCompactJson(payloadText, JsonValue(*payload));
    } catch (const FormatError &error) {
        return JwtFailure(std::string(error.what()));
    }
    const std::string input = encodeBase64Url(headerText) + "." + encodeBase64Url(payloadText);

    const JwtKey *key = nullptr;
    // A fitting key marked hasPrivate wins wherever it stands. The first fitting key without that
    // mark is kept as a fallback: with a public key followed by its private key the second is
    // taken, with the public key alone makeJwtSignature gets to explain the refusal.
    for (const JwtKey &candidate : keys) {
        if (jwtKeyFits(candidate, algorithm) && (candidate.hasPrivate || !key))
            key = &candidate;
        if (key && key->hasPrivate)
            break;
    }
    if (!key) {
        if (keys.empty())
            return JwtFailure("no key given");
        // jwtKeyFits has refused every key by now, so this call stops at the same check and is
        // made for its message.
        const auto failure = makeJwtSignature(algorithm, keys.front(), input); // says why it does not fit
        return JwtFailure(failure ? std::string("no key fits ") + std::string(jwtAlgorithmName(algorithm))
                                       : failure.error());
    }
    const auto signature = makeJwtSignature(algorithm, *key, input);
    if (!signature)
        return JwtFailure(signature.error());
    return input + "." + encodeBase64Url(*signature);
}

} // namespace quorvel
