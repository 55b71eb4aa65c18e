/*
 * Checks how the `jwt` command decodes and prints a token when no key is given. Tokens are built
 * with `makeToken`, with expiry times set relative to the current clock, and then passed as an
 * argument or on standard input. The fixture sets the time zone before each test, and since child
 * processes inherit the environment, the printed dates can be compared exactly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../common/jwt_token.h"
#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// Seconds since the Unix epoch, the unit that `iat` and `exp` use in a token.
std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class CliJwt : public ::testing::Test {
protected:
    // The tool writes dates in the local zone; pin it for the child processes.
    void SetUp() override
    {
        // The last argument makes this replace a zone already set in the environment. The value
        // stays set for the rest of the test process.
        setenv("TZ", "UTC0", 1);
    }
};

TEST_F(CliJwt, PrintsTheDecodedToken)
{
    const std::int64_t now = nowSeconds();
    // Two minutes over two hours: the remaining time is rounded down, so "in 2h" holds even if the
    // run is slow. At exactly two hours, one second of delay would give less.
    const std::int64_t exp = now + 2 * 3600 + 120;
    const std::string token =
        makeToken(R"({"alg":"HS256","typ":"JWT"})",
                  R"({"sub":"42","roles":["admin"],"iat":1516239022,"exp":)" + std::to_string(exp) + "}",
                  "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c");

    std::tm expiry{};
    const std::time_t expTime = exp;
    // UTC is used here to match the zone set in the fixture.
    gmtime_r(&expTime, &expiry);
    char month[8];
    char rest[32];
    std::strftime(month, sizeof month, "%b", &expiry);
    std::strftime(rest, sizeof rest, "%Y  %H:%M:%S", &expiry);
    // The day is added by hand because it is printed without padding: the fifth appears as "5",
    // not "05" or " 5".
    const std::string expText = std::string(month) + " " + std::to_string(expiry.tm_mday) + ", " + rest;
    // Whole years of 365 days, rounded down. Working it out from the clock keeps the test right as
    // the fixed `iat` grows older.
    const std::int64_t yearsSinceIssue = (now - 1516239022) / 86400 / 365;

    const CliResult result = runCli({"jwt", token});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Algorithm: HS256\n"
              "Expiry: expires in 2h\n"
              "Header:\n"
              "{\n  \"alg\": \"HS256\",\n  \"typ\": \"JWT\"\n}\n"
              "Payload:\n"
              "{\n  \"sub\": \"42\",\n  \"roles\": [\n    \"admin\"\n  ],\n  \"iat\": 1516239022,\n  \"exp\": " +
                  std::to_string(exp) +
                  "\n}\n"
                  "Issued At (iat): Jan 18, 2018  01:30:22 (" +
                  std::to_string(yearsSinceIssue) +
                  "y ago)\n"
                  "Expires At (exp): " +
                  expText +
                  " (in 2h)\n"
                  "Signature: SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c\n");
}

TEST_F(CliJwt, ReadsStandardInputAndReportsTheExpiry)
{
    const std::int64_t now = nowSeconds();
    const struct {
        std::string header;
        std::string payload;
        // Just the start of the output is compared, since the payload after it holds a changing
        // time. Three days and a minute ago prints as "3d", an `exp` that is not a number counts
        // as no expiry, and a numeric `alg` is printed as it is.
        std::string firstLines;
    } cases[] = {
        {R"({"alg":"RS256"})", R"({"exp":)" + std::to_string(now - 3 * 86400 - 60) + "}",
         "Algorithm: RS256\nExpiry: expired 3d ago\n"},
        {R"({"typ":"JWT"})", R"({"exp":"tomorrow"})", "Algorithm: (not given)\nExpiry: no expiry\n"},
        {R"({"alg":256})", "{}", "Algorithm: 256\nExpiry: no expiry\n"},
    };
    for (const auto &[header, payload, firstLines] : cases) {
        // The spaces and the line feed around the token must be ignored, as a pasted or piped
        // token often has them.
        const CliResult result = runCli({"jwt"}, "  " + makeToken(header, payload, "") + "\n");
        EXPECT_EQ(result.status, 0) << payload << result.err;
        EXPECT_EQ(result.out.substr(0, firstLines.size()), firstLines);
        // An empty signature still gets its line, with nothing after the colon.
        EXPECT_TRUE(result.out.ends_with("\nSignature: \n")) << result.out;
    }
    EXPECT_EQ(runCli({"jwt", "-"}, makeToken("{}", "{}")).status, 0);
}

TEST_F(CliJwt, RejectsWhatIsNotAToken)
{
    // The first three inputs have too few parts. The last two have three parts and must still
    // fail, so the content is checked as well as the shape.
    for (const std::string input : {"", "abc", "e30.e30", "e30.W10.sig", "e30.e30A.sig"}) {
        const CliResult fromArgument = runCli({"jwt", input});
        EXPECT_EQ(fromArgument.status, 1) << input;
        EXPECT_EQ(fromArgument.out, "");
        EXPECT_EQ(fromArgument.err, "quorvel-cli: not a valid JWT\n");
        EXPECT_EQ(runCli({"jwt"}, input).status, 1) << input;
    }
    // Two tokens are a usage error, hence 2, where a single malformed token gives 1.
    EXPECT_EQ(runCli({"jwt", "e30.e30.", "e30.e30."}).status, 2);
}

} // namespace
} // namespace quorvel::testing
