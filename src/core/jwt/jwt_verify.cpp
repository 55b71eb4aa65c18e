/*
 * Judges a compact token in two passes over one JwtVerdict: first the signature, then the time
 * claims. verifyJwt trims and decodes the token, and checkSignature narrows the key set by kid,
 * algorithm and RSA size before trying the keys that are left. checkTimes then adds its findings
 * even when the signature was refused or invalid. The signature pass must come first, because a
 * refusal replaces the whole verdict and would drop findings already in it.
 */
#include "core/jwt/jwt_verify.h"

#include <algorithm>
#include <cctype>

#include "core/jwt/jwt_base64.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_signature.h"
#include "core/jwt/jwt_utils.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

constexpr int kWeakRsaBits = 2048;

JwtVerdict refused(std::string reason)
{
    JwtVerdict verdict;
    verdict.signature = JwtSignatureStatus::refused;
    verdict.reason = std::move(reason);
    return verdict;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A member of another type counts as absent, so a numeric "alg" is refused as missing and a
// numeric "kid" filters nothing.
std::optional<std::string> headerText(const JwtDecodeResult &token, std::string_view name)
{
    const JsonValue *value = token.header.find(name);
    if (!value || value->kind() != JsonValue::Kind::string)
        return std::nullopt;
    return value->asString();
}

void checkSignature(JwtVerdict &verdict, const JwtDecodeResult &token, std::string_view text, const JwtKeySet &keys)
{
    const auto name = headerText(token, "alg");
    if (!name) {
        verdict = refused("the header names no algorithm");
        return;
    }
    // Compared without case, so "None" and "NONE" are refused here too; the lookup below gets the
    // name as written.
    if (lowered(*name) == "none") {
        verdict = refused("alg none is never verified");
        return;
    }
    const auto algorithm = jwtAlgorithmNamed(*name);
    if (!algorithm) {
        verdict = refused("unknown algorithm " + *name);
        return;
    }
    if (keys.empty()) {
        verdict = refused("no key given");
        return;
    }

    // The token's kid picks among keys that carry one; keys without kids (PEM, a secret) are
    // all candidates.
    std::vector<const JwtKey *> candidates;
    const auto kid = headerText(token, "kid");
    const bool setHasKids = std::ranges::any_of(keys, [](const JwtKey &key) { return !key.kid.empty(); });
    for (const JwtKey &key : keys) {
        // In a set where some key has a kid, a token's kid also rules out the keys without one, as
        // their empty kid differs from any non-empty one. A token without a kid keeps every key.
        if (kid && setHasKids && key.kid != *kid)
            continue;
        candidates.push_back(&key);
    }
    if (candidates.empty()) {
        // The key set is not empty here, so an empty list means the filter above skipped keys, and
        // it does so only when kid has a value; the dereference relies on that.
        verdict = refused("no key has kid \"" + *kid + "\"");
        return;
    }
    // Runs before any cryptographic check, so the algorithm the token names is never tried with a
    // key it does not fit.
    std::erase_if(candidates, [&](const JwtKey *key) { return !jwtKeyFits(*key, *algorithm); });
    if (candidates.empty()) {
        const JwtKey &first = keys.front();
        std::string have(jwtKeyTypeText(first.type));
        if (first.type == JwtKeyType::ec && jwtKeyTypeOf(*algorithm) == JwtKeyType::ec)
            have += " on " + first.curve;
        verdict = refused("algorithm " + *name + " does not fit " + have);
        return;
    }
    const auto weak = [](const JwtKey *key) { return key->type == JwtKeyType::rsa && key->bits < kWeakRsaBits; };
    // Weak keys cause a refusal only when nothing stronger is left. With RSA keys of 1024 and 2048
    // bits the token is checked, but with the second key alone.
    if (std::ranges::all_of(candidates, weak)) {
        verdict = refused("the RSA key of " + std::to_string(candidates.front()->bits) + " bits is weak (under " +
                          std::to_string(kWeakRsaBits) + ")");
        return;
    }
    std::erase_if(candidates, weak);

    // decodeJwt accepted this same text as three segments, so a dot is there and the last one
    // starts the signature.
    const std::size_t lastDot = text.rfind('.');
    const auto signature = decodeBase64(text.substr(lastDot + 1), Base64Alphabet::url);
    if (!signature) {
        verdict.signature = JwtSignatureStatus::invalid;
        verdict.reason = "the signature is not base64url";
        return;
    }
    // The signature covers the first two segments and their dot exactly as received; re-encoding
    // the decoded JSON could give other bytes.
    const std::string_view input = text.substr(0, lastDot);
    for (const JwtKey *key : candidates) {
        if (checkJwtSignature(*algorithm, *key, input, *signature)) {
            verdict.signature = JwtSignatureStatus::valid;
            verdict.reason = key->kid.empty() ? std::string() : "kid " + key->kid;
            return;
        }
    }
    verdict.signature = JwtSignatureStatus::invalid;
}

// The leeway works in the token's favour at both ends. With a leeway of 60 s, an exp of 1000 still
// holds at 1060 and is expired at 1061, while an nbf of 1000 holds from 940 on.
void checkTimes(JwtVerdict &verdict, const JwtDecodeResult &token, Instant now, std::chrono::seconds leeway)
{
    for (const std::string_view claim : {"exp", "nbf", "iat"}) {
        JwtTimeFinding finding;
        finding.claim = std::string(claim);
        switch (jwtClaimDateKind(token, claim)) {
        case JwtClaimDateKind::absent:
            continue;
        case JwtClaimDateKind::outOfRange:
            finding.kind = JwtTimeFinding::Kind::outOfRange;
            break;
        case JwtClaimDateKind::notANumber:
            finding.kind = JwtTimeFinding::Kind::notANumber;
            break;
        case JwtClaimDateKind::date: {
            finding.at = jwtClaimDate(token, claim)->instant;
            if (claim == "exp") {
                finding.kind = now > finding.at + leeway ? JwtTimeFinding::Kind::expired
                                                         : JwtTimeFinding::Kind::expires;
            } else if (now + leeway >= finding.at) {
                continue; // nbf and iat that hold are not worth a word
            } else {
                finding.kind = claim == "nbf" ? JwtTimeFinding::Kind::notYetValid
                                              : JwtTimeFinding::Kind::issuedInFuture;
            }
            break;
        }
        }
        verdict.times.push_back(std::move(finding));
    }
}

// "3h ago" -> "3 h ago", "in 45s" -> "in 45 s": the verdict spaces number and unit.
std::string spacedDistance(Instant when, Instant now)
{
    std::string text = relativeTime(when, now);
    const std::size_t digits = text.find_first_of("0123456789");
    const std::size_t unit = text.find_first_not_of("0123456789", digits);
    if (digits != std::string::npos && unit != std::string::npos)
        text.insert(unit, " ");
    return text;
}

} // namespace

// Works because checkTimes records nbf and iat only when they fail; expires is the one kind that
// stands for a claim that holds.
bool JwtVerdict::timesHold() const
{
    return std::ranges::all_of(times, [](const JwtTimeFinding &finding) {
        return finding.kind == JwtTimeFinding::Kind::expires;
    });
}

JwtVerdict verifyJwt(std::string_view token, const JwtKeySet &keys, Instant now, std::chrono::seconds leeway)
{
    const std::string_view text = trimmed(token);
    const auto decoded = decodeJwt(text);
    if (!decoded)
        return refused("not a valid JWT");
    JwtVerdict verdict;
    checkSignature(verdict, *decoded, text, keys);
    checkTimes(verdict, *decoded, now, leeway);
    return verdict;
}

// `now` should be the instant given to verifyJwt: the kind was fixed then, and only the distance
// is worked out here.
std::string jwtTimeFindingText(const JwtTimeFinding &finding, Instant now)
{
    switch (finding.kind) {
    case JwtTimeFinding::Kind::expires:
        return "expires " + spacedDistance(finding.at, now);
    case JwtTimeFinding::Kind::expired:
        return "expired " + spacedDistance(finding.at, now);
    case JwtTimeFinding::Kind::notYetValid:
        return "not yet valid (" + spacedDistance(finding.at, now) + ")";
    case JwtTimeFinding::Kind::issuedInFuture:
        return "issued in the future (" + spacedDistance(finding.at, now) + ")";
    case JwtTimeFinding::Kind::outOfRange:
        return finding.claim + " out of range";
    case JwtTimeFinding::Kind::notANumber:
        return finding.claim + " is not a number";
    }
    return {};
}

std::string jwtVerdictText(const JwtVerdict &verdict, Instant now)
{
    std::string text;
    switch (verdict.signature) {
    case JwtSignatureStatus::valid:
        text = "signature valid";
        break;
    case JwtSignatureStatus::invalid:
        text = verdict.reason.empty() ? "invalid signature" : "invalid signature (" + verdict.reason + ")";
        break;
    case JwtSignatureStatus::refused:
        text = "not verified: " + verdict.reason;
        break;
    }
    // An exp that is out of range or not a number is a finding too and keeps "no expiry" away. An
    // undecodable token has no findings, so it reads "not verified: not a valid JWT · no expiry".
    const bool hasExpiry = std::ranges::any_of(verdict.times, [](const JwtTimeFinding &f) { return f.claim == "exp"; });
    for (const JwtTimeFinding &finding : verdict.times)
        text += " · " + jwtTimeFindingText(finding, now);
    if (!hasExpiry)
        text += " · no expiry";
    return text;
}

} // namespace quorvel
