#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../common/jwt_fixtures.h"
#include "../common/jwt_token.h"
#include "core/jwt/jwt_base64.h"
#include "core/jwt/jwt_key.h"
#include "core/jwt/jwt_sign.h"
#include "core/jwt/jwt_utils.h"
#include "core/jwt/jwt_verify.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::jwtFixtureTokens;
using testing::readJwtFixture;

// Before the fixtures' exp (2100) and after their iat (2023).
const Instant kNow = Instant(std::chrono::seconds(1750000000));

JwtKeySet keysFrom(const std::string &file)
{
    auto keys = readJwtKeyFile(readJwtFixture("keys/" + file));
    EXPECT_TRUE(keys) << file << ": " << (keys ? "" : keys.error());
    return keys.value_or(JwtKeySet{});
}

struct AlgorithmCase {
    const char *alg;
    const char *key;   // the key that signed it
    const char *other; // a key of the same type that did not
};

constexpr AlgorithmCase kAlgorithms[] = {
    {"HS256", "hs256.secret", "hs384.secret"},      {"HS384", "hs384.secret", "hs512.secret"},
    {"HS512", "hs512.secret", "hs256.secret"},      {"RS256", "rsa_public.pem", "other_rsa_public.pem"},
    {"RS384", "rsa_cert.pem", "other_rsa_public.pem"}, {"RS512", "rsa_private.pem", "other_rsa_public.pem"},
    {"PS256", "rsa_public.pem", "other_rsa_public.pem"}, {"PS384", "rsa_cert.pem", "other_rsa_public.pem"},
    {"PS512", "rsa_public.pem", "other_rsa_public.pem"}, {"ES256", "ec256_public.pem", "other_ec256_public.pem"},
    {"ES384", "ec384_public.pem", "ec384_private.pem"}, {"ES512", "ec521_private.pem", "ec521_public.pem"},
    {"EdDSA", "ed25519_public.pem", "other_ed25519_public.pem"},
};

TEST(JwtVerify, TokensOfAnotherLibraryVerifyWithTheirKeysOnly)
{
    const auto tokens = jwtFixtureTokens();
    const JwtKeySet jwks = keysFrom("jwks.json");
    for (const auto &[alg, key, other] : kAlgorithms) {
        const std::string &token = tokens.at(alg);
        const JwtVerdict verdict = verifyJwt(token, keysFrom(key), kNow);
        EXPECT_EQ(verdict.signature, JwtSignatureStatus::valid) << alg << " " << verdict.reason;
        EXPECT_TRUE(verdict.good()) << alg;
        if (std::string(alg).starts_with("HS"))
            continue;
        const JwtVerdict byKid = verifyJwt(token, jwks, kNow);
        EXPECT_EQ(byKid.signature, JwtSignatureStatus::valid) << alg << " " << byKid.reason;
        EXPECT_EQ(byKid.reason.substr(0, 4), "kid ") << alg;
        // The same file on both sides for ES384/ES512 pairs: tamper with the token instead.
        if (std::string(other).find("other") == std::string::npos) {
            std::string tampered = token;
            tampered[tampered.find('.') + 3] ^= 1;
            EXPECT_NE(verifyJwt(tampered, keysFrom(key), kNow).signature, JwtSignatureStatus::valid) << alg;
            continue;
        }
        EXPECT_EQ(verifyJwt(token, keysFrom(other), kNow).signature, JwtSignatureStatus::invalid) << alg;
    }
    EXPECT_EQ(verifyJwt(tokens.at("HS256"), keysFrom("hs384.secret"), kNow).signature, JwtSignatureStatus::invalid);
}

TEST(JwtVerify, RefusesWhatMustNeverVerify)
{
    const auto tokens = jwtFixtureTokens();
    const struct {
        std::string token;
        std::string key;
        std::string reason;
    } cases[] = {
        {tokens.at("none"), "rsa_public.pem", "alg none is never verified"},
        // HMAC keyed with the public key's PEM text: the algorithm-confusion attack.
        {tokens.at("confused"), "rsa_public.pem", "algorithm HS256 does not fit an RSA key"},
        {tokens.at("HS256"), "ec256_public.pem", "algorithm HS256 does not fit an EC key"},
        {tokens.at("RS256"), "hs256.secret", "algorithm RS256 does not fit an HMAC secret"},
        {tokens.at("ES384"), "ec256_public.pem", "algorithm ES384 does not fit an EC key on P-256"},
        {tokens.at("weak"), "rsa1024_public.pem", "the RSA key of 1024 bits is weak (under 2048)"},
        {tokens.at("RS256"), "jwks.json", ""}, // control: the set verifies it
        {testing::makeToken(R"({"alg":"RS256","kid":"nobody"})", "{}"), "jwks.json", "no key has kid \"nobody\""},
        {testing::makeToken(R"({"alg":"XS1"})", "{}"), "jwks.json", "unknown algorithm XS1"},
        {testing::makeToken(R"({"typ":"JWT"})", "{}"), "hs256.secret", "the header names no algorithm"},
        {"not.a.token", "hs256.secret", "not a valid JWT"},
    };
    for (const auto &[token, key, reason] : cases) {
        const JwtVerdict verdict = verifyJwt(token, keysFrom(key), kNow);
        if (reason.empty()) {
            EXPECT_EQ(verdict.signature, JwtSignatureStatus::valid);
            continue;
        }
        EXPECT_EQ(verdict.signature, JwtSignatureStatus::refused) << reason;
        EXPECT_EQ(verdict.reason, reason);
    }
    // "None" in any case is still none.
    EXPECT_EQ(verifyJwt(testing::makeToken(R"({"alg":"nOnE"})", "{}", ""), keysFrom("hs256.secret"), kNow).reason,
              "alg none is never verified");
}

// Signs `payload` with the fixture HS256 secret, as another library would have.
std::string hsToken(const std::string &payload)
{
    return signJwt("", payload, JwtAlgorithm::hs256, keysFrom("hs256.secret")).value_or("");
}

TEST(JwtVerify, TimeClaimsAreCheckedWithTheLeeway)
{
    const JwtKeySet secret = keysFrom("hs256.secret");
    const std::int64_t now = 1750000000;
    const auto at = [](std::int64_t s) { return std::to_string(s); };
    const struct {
        std::string payload;
        std::chrono::seconds leeway;
        bool good;
        std::string text;
    } cases[] = {
        {R"({"exp":)" + at(now - 3 * 3600) + "}", 0s, false, "signature valid · expired 3 h ago"},
        {R"({"exp":)" + at(now - 30) + "}", 60s, true, "signature valid · expires 30 s ago"},
        {R"({"exp":)" + at(now) + "}", 0s, true, "signature valid · expires in 0 s"},
        {R"({"exp":)" + at(now + 7200) + "}", 0s, true, "signature valid · expires in 2 h"},
        {R"({"nbf":)" + at(now + 300) + "}", 0s, false, "signature valid · not yet valid (in 5 m) · no expiry"},
        {R"({"nbf":)" + at(now + 300) + "}", 600s, true, "signature valid · no expiry"},
        {R"({"iat":)" + at(now + 7200) + "}", 0s, false, "signature valid · issued in the future (in 2 h) · no expiry"},
        {R"({"iat":)" + at(now - 7200) + R"(,"nbf":)" + at(now - 10) + "}", 0s, true, "signature valid · no expiry"},
        // Beyond the dates that can be shown: never "no expiry", never a valid time.
        {R"({"exp":1e300})", 0s, false, "signature valid · exp out of range"},
        {R"({"exp":-1e20})", 0s, false, "signature valid · exp out of range"},
        {R"({"exp":9000000000000000})", 0s, false, "signature valid · exp out of range"},
        {R"({"nbf":-9e15})", 0s, false, "signature valid · nbf out of range · no expiry"},
        {R"({"exp":"tomorrow"})", 0s, false, "signature valid · exp is not a number"},
    };
    for (const auto &[payload, leeway, good, text] : cases) {
        const JwtVerdict verdict = verifyJwt(hsToken(payload), secret, Instant(std::chrono::seconds(now)), leeway);
        EXPECT_EQ(verdict.good(), good) << payload;
        EXPECT_EQ(jwtVerdictText(verdict, Instant(std::chrono::seconds(now))), text) << payload;
    }
    const JwtVerdict forged = verifyJwt(testing::makeToken(R"({"alg":"HS256"})", R"({"exp":1})", "AAAA"), secret, kNow);
    EXPECT_EQ(jwtVerdictText(forged, Instant(std::chrono::seconds(now))), "invalid signature · expired 55 y ago");
}

TEST(JwtSign, EveryAlgorithmSignsWhatItsPublicKeyVerifies)
{
    const struct {
        JwtAlgorithm alg;
        const char *privateKey;
        const char *publicKey;
    } cases[] = {
        {JwtAlgorithm::hs256, "hs256.secret", "hs256.secret"},   {JwtAlgorithm::hs384, "hs384.secret", "hs384.secret"},
        {JwtAlgorithm::hs512, "hs512.secret", "hs512.secret"},   {JwtAlgorithm::rs256, "rsa_private.pem", "rsa_cert.pem"},
        {JwtAlgorithm::rs384, "rsa_private.jwk", "jwks.json"},   {JwtAlgorithm::rs512, "rsa_private.pem", "jwks.json"},
        {JwtAlgorithm::ps256, "rsa_private.pem", "rsa_public.pem"}, {JwtAlgorithm::ps384, "rsa_private.jwk", "rsa_public.pem"},
        {JwtAlgorithm::ps512, "rsa_private.pem", "jwks.json"},   {JwtAlgorithm::es256, "ec256_private.pem", "jwks.json"},
        {JwtAlgorithm::es384, "ec384_private.pem", "ec384_public.pem"}, {JwtAlgorithm::es512, "ec521_private.pem", "jwks.json"},
        {JwtAlgorithm::edDsa, "ed25519_private.pem", "jwks.json"},
    };
    for (const auto &[alg, privateKey, publicKey] : cases) {
        const auto token = signJwt(R"({"typ":"JWT","alg":"junk"})", R"({"sub":"q","n":[1,2.5,true,null]})", alg,
                                   keysFrom(privateKey));
        ASSERT_TRUE(token) << jwtAlgorithmName(alg) << ": " << token.error();
        const auto decoded = decodeJwt(*token);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->algorithm(), jwtAlgorithmName(alg));
        const JwtVerdict verdict = verifyJwt(*token, keysFrom(publicKey), kNow);
        EXPECT_EQ(verdict.signature, JwtSignatureStatus::valid) << jwtAlgorithmName(alg) << " " << verdict.reason;
    }
    // Compact JSON with "alg" in first place when the header does not place it.
    const auto hs = signJwt(R"({"typ":"JWT"})", R"({ "a" : [1, "b"] })", JwtAlgorithm::hs256, keysFrom("hs256.secret"));
    ASSERT_TRUE(hs);
    EXPECT_EQ(hs->substr(0, hs->rfind('.') + 1), testing::makeToken(R"({"alg":"HS256","typ":"JWT"})", R"({"a":[1,"b"]})", ""));
}

TEST(JwtSign, SaysWhyItCannotSign)
{
    const struct {
        std::string header;
        std::string payload;
        JwtAlgorithm alg;
        const char *key;
        std::string message;
    } cases[] = {
        {"", "{}", JwtAlgorithm::rs256, "rsa_public.pem", "signing needs a private key; this is a public key"},
        {"", "{}", JwtAlgorithm::es384, "ec256_private.pem", "ES384 needs an EC key on P-384"},
        {"", "{}", JwtAlgorithm::hs256, "rsa_private.pem", "HS256 needs an HMAC secret"},
        {"", "[1]", JwtAlgorithm::hs256, "hs256.secret", "the payload is not a JSON object"},
        {"{", "{}", JwtAlgorithm::hs256, "hs256.secret", "the header is not JSON: "},
    };
    for (const auto &[header, payload, alg, key, message] : cases) {
        const auto token = signJwt(header, payload, alg, keysFrom(key));
        ASSERT_FALSE(token) << message;
        EXPECT_EQ(token.error().substr(0, message.size()), message);
    }
}

TEST(JwtKeys, ReadsSecretsAndRefusesWhatIsNoKey)
{
    EXPECT_EQ(jwtSecret("c2VjcmV0", JwtSecretEncoding::base64)->front().secret, "secret");
    EXPECT_EQ(jwtSecret(" -_8= \n", JwtSecretEncoding::base64url)->front().secret, "\xfb\xff");
    EXPECT_EQ(jwtSecret("+/8=", JwtSecretEncoding::base64)->front().secret, "\xfb\xff");
    EXPECT_EQ(readJwtKeyFile("line\n\n")->front().secret, "line\n");
    const struct {
        JwtResult<JwtKeySet> keys;
        std::string message;
    } cases[] = {
        {jwtSecret("", JwtSecretEncoding::text), "the secret is empty"},
        {jwtSecret("-_8", JwtSecretEncoding::base64), "the secret is not base64"},
        {jwtSecret("a", JwtSecretEncoding::base64url), "the secret is not base64url"},
        {readJwtKeyFile("\n"), "the secret is empty"},
        {readJwtKeys("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"),
         "the PEM text (PUBLIC KEY) is not a readable key or certificate"},
        {readJwtKeys("-----BEGIN ENCRYPTED PRIVATE KEY-----\n"), "the private key is encrypted: give it without a passphrase"},
        {readJwtKeys(R"({"kty":"EC","crv":"P-256","x":"AAAA","y":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})"),
         "the EC JWK needs \"x\" and \"y\" of 32 bytes each in base64url"},
        {readJwtKeys(R"({"kty":"EC","crv":"P-256","x":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","y":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})"),
         "the EC JWK is not a point on its curve"},
        {readJwtKeys(R"({"kty":"RSA","n":"AQAB"})"), "the RSA JWK needs \"n\" and \"e\" in base64url"},
        {readJwtKeys(R"({"kty":"OKP","crv":"X25519","x":"AA"})"), "the OKP JWK's curve is not Ed25519"},
        {readJwtKeys(R"({"kty":"XYZ"})"), "the JWK's \"kty\" XYZ is not one tokens use (oct, RSA, EC, OKP)"},
        {readJwtKeys(R"({"keys":[]})"), "the JWK Set holds no key"},
        {readJwtKeys(R"({"keys":[1, {"kty":"oct"}]})"), "the oct JWK needs a non-empty \"k\" in base64url"},
        {readJwtKeys("{"), "the JWK is not JSON: "},
        {readJwtKeys("secret"), "the key is neither PEM nor a JWK"},
    };
    for (const auto &[keys, message] : cases) {
        ASSERT_FALSE(keys) << message;
        EXPECT_EQ(keys.error().substr(0, message.size()), message);
    }
}

TEST(JwtKeys, AJwkSetWithoutKidInTheTokenTriesEveryKeyOfTheType)
{
    const auto token = signJwt("", R"({"sub":"x"})", JwtAlgorithm::es256, keysFrom("ec256_private.pem"));
    ASSERT_TRUE(token);
    EXPECT_EQ(verifyJwt(*token, keysFrom("jwks.json"), kNow).reason, "kid ec256");
    const auto oct = readJwtKeys(R"({"keys":[{"kty":"oct","k":"b3RoZXI"},{"kty":"oct","k":"c2VjcmV0","alg":"HS256"}]})");
    ASSERT_TRUE(oct);
    const auto hs = signJwt("", "{}", JwtAlgorithm::hs256, *jwtSecret("secret", JwtSecretEncoding::text));
    EXPECT_EQ(verifyJwt(*hs, *oct, kNow).signature, JwtSignatureStatus::valid);
}

TEST(JwtKeys, GeneratedSecretsAreLongAndFresh)
{
    const auto first = generateJwtSecret();
    const auto second = generateJwtSecret(64);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(second->size(), 64u);
    EXPECT_EQ(generateJwtSecret(8)->size(), 32u);
    EXPECT_NE(*first, second->substr(0, 32));
}

TEST(JwtBase64, DecodesEitherAlphabetWithOptionalPadding)
{
    const struct {
        std::string text;
        Base64Alphabet alphabet;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", Base64Alphabet::url, ""},
        {"QQ", Base64Alphabet::url, "A"},
        {"QQ==", Base64Alphabet::url, "A"},
        {"QUI", Base64Alphabet::url, "AB"},
        {"QUI=", Base64Alphabet::standard, "AB"},
        {"QUJD", Base64Alphabet::standard, "ABC"},
        {"Q", Base64Alphabet::url, std::nullopt},
        {"QQ=", Base64Alphabet::url, std::nullopt},
        {"QQ===", Base64Alphabet::url, std::nullopt},
        {"QR", Base64Alphabet::url, std::nullopt}, // stray bits
        {"-_8", Base64Alphabet::standard, std::nullopt},
        {"+/8", Base64Alphabet::url, std::nullopt},
        {"QU I", Base64Alphabet::url, std::nullopt},
    };
    for (const auto &[text, alphabet, bytes] : cases)
        EXPECT_EQ(decodeBase64(text, alphabet), bytes) << text;
    for (const std::string bytes : {"", "a", "ab", "abc", "\xff\xfe\xfd\xfc"})
        EXPECT_EQ(decodeBase64(encodeBase64Url(bytes), Base64Alphabet::url), bytes);
}

} // namespace
} // namespace quorvel
