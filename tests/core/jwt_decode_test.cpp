/*
 * Checks decodeJwt, which splits a token into header, payload and signature, decodes the first two
 * from base64 and requires each to be a JSON object. The tests go from the outside in: white space
 * around the token, number of segments, padding and alphabet, then the decoded JSON. A rejected
 * token gives an empty result, not an exception. Signatures are only carried along as text here;
 * no test verifies one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../common/jwt_token.h"
#include "core/json/json_writer.h"
#include "core/jwt/jwt_utils.h"

namespace quorvel {
namespace {

using testing::base64Url;
using testing::makeToken;

const std::string kHeader = R"({"alg":"HS256","typ":"JWT"})";
const std::string kPayload = R"({"sub":"1234567890","name":"Ann","iat":1516239022})";
// Must stay below kHeader and kPayload: globals of one source file are initialised in order of
// definition, and makeToken reads both.
const std::string kToken = makeToken(kHeader, kPayload, "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c");

TEST(DecodeJwt, KeepsMembersInOrderAndTheSignatureAsWritten)
{
    const auto result = decodeJwt(kToken);
    ASSERT_TRUE(result);
    // plainText shows the members in stored order, so one comparison covers names, values and
    // order.
    EXPECT_EQ(plainText(result->header), "{alg: HS256, typ: JWT}");
    EXPECT_EQ(plainText(result->payload), "{sub: 1234567890, name: Ann, iat: 1516239022}");
    EXPECT_EQ(result->signature, "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c");
}

TEST(DecodeJwt, IgnoresWhiteSpaceAroundTheToken)
{
    // Besides ASCII white space the list holds a byte-order mark, a no-break space and the line
    // separator U+2028, as UTF-8 bytes.
    for (const std::string around : {" ", "\n", " \t\r\n ", "\xEF\xBB\xBF", "\xC2\xA0", "\xE2\x80\xA8"}) {
        const auto result = decodeJwt(around + kToken + around);
        ASSERT_TRUE(result) << "around: " << around;
        EXPECT_EQ(result->signature, "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c");
    }
}

TEST(DecodeJwt, AcceptsOrRejectsByShape)
{
    const std::string header = base64Url(kHeader);
    const std::string payload = base64Url(kPayload);
    struct Case {
        std::string token;
        bool decodes;
    };
    // Exactly three segments are needed and the first two must not be empty. The signature may be
    // empty or hold characters outside base64, because it is kept as written and not decoded.
    const Case cases[] = {
        {"", false},
        {"   \n ", false},
        {"..", false},
        {header + "." + payload, false},
        {header + "." + payload + ".sig.more", false},
        {header + "." + payload + ".", true},
        {header + ".." + payload, false},
        {"." + payload + ".sig", false},
        {header + "." + payload + ".!not base64 at all~", true},
        // A line break or a space inside a segment is outside the alphabet.
        {header.substr(0, 10) + "\n" + header.substr(10) + "." + payload + ".sig", false},
        {header + "." + payload.substr(0, 8) + " " + payload.substr(8) + ".sig", false},
        {header + "." + payload.substr(0, 8) + "*" + payload.substr(8) + ".sig", false},
    };
    for (const auto &[token, decodes] : cases)
        EXPECT_EQ(decodeJwt(token).has_value(), decodes) << token;
}

TEST(DecodeJwt, PadsTheRemaindersTwoAndThreeButNotOne)
{
    struct Case {
        std::string segment;
        std::optional<std::string> header; // plain text form, none when the token fails
    };
    // The remainder is the segment length modulo 4. "e30" has three characters, gets one "=" and
    // decodes to {}; the ten characters of "eyJhIjoxfQ" get two. A remainder of 1 cannot be
    // padded, as a lone character carries six bits, less than a byte. For the same reason "e==="
    // fails although its length is a multiple of 4.
    const Case cases[] = {
        {"e30", "{}"},                   // remainder 3
        {"e30=", "{}"},                  // already padded
        {"eyJhIjoxfQ", "{a: 1}"},        // remainder 2
        {"eyJhIjoxfQ==", "{a: 1}"},      // already padded
        {"eyJhYiI6MX0", "{ab: 1}"},      // remainder 3
        {"eyJhYmMiOjF9", "{abc: 1}"},    // remainder 0
        {"eyJhYmMiOjF9A", std::nullopt}, // remainder 1
        {"e30AA", std::nullopt},         // remainder 1
        {"e30==", std::nullopt},         // padded to remainder 1
        {"e3=0", std::nullopt},          // padding inside the group
        {"=e30", std::nullopt},
        {"e3==e30=", std::nullopt}, // padding before the last group
        {"e===", std::nullopt},
        {"eyJhIjoxfQ=", "{a: 1}"}, // remainder 3: one more "=" completes the padding
    };
    for (const auto &[segment, header] : cases) {
        const auto result = decodeJwt(segment + "." + base64Url("{}") + ".");
        // ASSERT keeps the dereference of header below valid: past this point both optionals are
        // filled or both are empty.
        ASSERT_EQ(result.has_value(), header.has_value()) << segment;
        if (result) {
            EXPECT_EQ(plainText(result->header), *header) << segment;
        }
    }
}

TEST(DecodeJwt, StandardAndUrlAlphabetsDecodeAlike)
{
    // {"q":"?>~"} and {"q":"ÿþ?"} use the two characters where the alphabets differ.
    const std::pair<std::string, std::string> forms[] = {
        {"eyJxIjoiPz5-In0", "eyJxIjoiPz5+In0"},
        {"eyJxIjoiw7_Dvj8ifQ", "eyJxIjoiw7/Dvj8ifQ=="},
    };
    // Each pair differs in - against + or _ against /, and the second also in its written padding,
    // yet both forms must give equal payloads.
    for (const auto &[url, standard] : forms) {
        const auto fromUrl = decodeJwt("e30." + url + ".");
        const auto fromStandard = decodeJwt("e30." + standard + ".");
        ASSERT_TRUE(fromUrl) << url;
        ASSERT_TRUE(fromStandard) << standard;
        EXPECT_EQ(fromUrl->payload, fromStandard->payload);
    }
    // The loop has already asserted that this same token decodes, so the result can be used
    // directly. The expected bytes are ÿ and þ in UTF-8.
    EXPECT_EQ(plainText(decodeJwt("e30.eyJxIjoiw7_Dvj8ifQ.")->payload), "{q: \xC3\xBF\xC3\xBE?}");
}

TEST(DecodeJwt, RequiresUtf8JsonObjects)
{
    const std::string object = base64Url("{}");
    const std::string rejected[] = {
        "[]",
        "null",
        "\"text\"",
        "42",
        "true", // not an object
        "{\"a\":1,}",
        "{'a':1}",
        "",
        "{} {}", // not JSON
        "{\"a\":\"\xFF\"}",
        "{\"a\":\"\xC0\xAF\"}",     // not UTF-8
        "{\"a\":\"\xED\xA0\x80\"}", // a lone surrogate in UTF-8
        "\xEF\xBB\xBF{}",           // a byte-order mark is not JSON white space
    };
    // The bad text is tried once as header and once as payload, each time beside a valid {}, so
    // that a rejection can only come from the bad segment.
    for (const std::string &json : rejected) {
        EXPECT_FALSE(decodeJwt(base64Url(json) + "." + object + ".sig")) << "header " << json;
        EXPECT_FALSE(decodeJwt(object + "." + base64Url(json) + ".sig")) << "payload " << json;
    }
    // JSON white space inside a decoded segment is allowed, unlike white space in the base64 text
    // itself.
    EXPECT_TRUE(decodeJwt(base64Url(" {\"a\" : [1, {}]}\n") + "." + object + "."));
}

TEST(JwtDecodeResult, AlgorithmIsThePlainTextOfAlg)
{
    struct Case {
        std::string header;
        std::optional<std::string> algorithm;
    };
    // A null alg counts as absent, while an empty string is a present but empty algorithm. Values
    // of other types are turned into their plain text, so 256 gives "256" and an array gives its
    // bracketed form.
    const Case cases[] = {
        {R"({"typ":"JWT"})", std::nullopt},
        {R"({"alg":null})", std::nullopt},
        {R"({"alg":"HS256"})", "HS256"},
        {R"({"alg":"none"})", "none"},
        {R"({"alg":""})", ""},
        {R"({"alg":256})", "256"},
        {R"({"alg":2.5})", "2.5"},
        {R"({"alg":false})", "false"},
        {R"({"alg":["RS256","ES256"]})", "[RS256, ES256]"},
        {R"({"ALG":"HS256"})", std::nullopt},
    };
    for (const auto &[header, algorithm] : cases) {
        const auto result = decodeJwt(makeToken(header, "{}"));
        ASSERT_TRUE(result) << header;
        EXPECT_EQ(result->algorithm(), algorithm) << header;
    }
}

} // namespace
} // namespace quorvel
