/*
 * Runs the query command as a child process through runCli and compares its exit status and both
 * output streams. The document arrives on standard input, which messages call "-", or as a file in
 * a ScratchDir that lives as long as the test. Status 0 covers a query that selects nothing, 1 a
 * fault in the JSON or the query, and 2 wrong usage or a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// In the raw string \n stays a JSON escape, not a line break. 12345678901234567890 is above the
// signed 64-bit maximum and has more digits than a double keeps, so printing it unchanged shows
// that no digits are lost.
constexpr std::string_view kDoc = R"({"a": [1.0, 1e2, {"b": "x\ny"}], "c": {"d": 12345678901234567890}})";

TEST(CliQuery, PrintsThePrettyArrayOfSelectedValues)
{
    const struct {
        std::string query;
        std::string output;
    } cases[] = {
        {"$.a[*]", "[\n  1.0,\n  100.0,\n  {\n    \"b\": \"x\\ny\"\n  }\n]\n"},
        {"$..d", "[\n  12345678901234567890\n]\n"},
        {"$.c", "[\n  {\n    \"d\": 12345678901234567890\n  }\n]\n"},
        {"$.nothing", "[]\n"},
        {"$[?@.d > 1]", "[\n  {\n    \"d\": 12345678901234567890\n  }\n]\n"},
    };
    for (const auto &[query, output] : cases) {
        const CliResult result = runCli({"query", query}, kDoc);
        EXPECT_EQ(result.status, 0) << query << result.err;
        EXPECT_EQ(result.out, output) << query;
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliQuery, PathsOnePerLineFromAFile)
{
    ScratchDir dir;
    const std::string file = dir.write("doc.json", kDoc);
    const CliResult result = runCli({"query", "--paths", "$..[?@ >= 1]", file});
    EXPECT_EQ(result.status, 0) << result.err;
    // The filter drops the string and the containers, since comparing them with 1 is false; the
    // three numbers remain, in document order.
    EXPECT_EQ(result.out, "$['a'][0]\n$['a'][1]\n$['c']['d']\n");
    // With --paths an empty result prints nothing, not "[]". The option may also follow the
    // expression.
    EXPECT_EQ(runCli({"query", "$..zzz", "--paths", file}).out, "");
}

// A repeated name keeps its first place and its last value, as when the document is read
// whole, also in a file the query walks through an index of its text.
TEST(CliQuery, RepeatedNamesKeepTheirFirstPlaceAndLastValue)
{
    ScratchDir dir;
    const std::string file = dir.write("doc.json", R"({"a": 1, "b": {"x": 1, "x": [2]}, "a": 3})");
    EXPECT_EQ(runCli({"query", "$.*", file}).out, "[\n  3,\n  {\n    \"x\": [\n      2\n    ]\n  }\n]\n");
    EXPECT_EQ(runCli({"query", "$.b.x", file}).out, "[\n  [\n    2\n  ]\n]\n");
    EXPECT_EQ(runCli({"query", "--paths", "$..*", file}).out, "$['a']\n$['b']\n$['b']['x']\n$['b']['x'][0]\n");
}

TEST(CliQuery, InvalidJsonIsReportedAtItsLineAndColumn)
{
    const CliResult result = runCli({"query", "$[*]"}, "[1,\n {\"a\": tru}]");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "-:2:11: Unexpected character\n {\"a\": tru}]\n          ^\n");
}

TEST(CliQuery, InvalidQueryIsReportedWithItsColumn)
{
    const CliResult result = runCli({"query", "$.a[?@.b == 1 ==]"}, kDoc);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "query:15: expected ',' or ']', found '=='\n");
    // The query is checked before the input is read.
    EXPECT_EQ(runCli({"query", "$$", "/nonexistent/doc.json"}).err, "query:2: unexpected '$'\n");
}

TEST(CliQuery, BadInputAndUsage)
{
    const CliResult notJson = runCli({"query", "$"}, "{\"a\": }");
    EXPECT_EQ(notJson.status, 1);
    EXPECT_EQ(notJson.out, "");
    EXPECT_NE(notJson.err.find("1:7"), std::string::npos) << notJson.err;

    const CliResult missing = runCli({"query", "$", "/nonexistent/doc.json"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open /nonexistent/doc.json"), std::string::npos);

    // No expression, an unknown option, and one file too many.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"query"}, {"query", "--deep", "$"}, {"query", "$", "a", "b"}}) {
        const CliResult usage = runCli(args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_TRUE(usage.err.starts_with("quorvel-cli query: ")) << usage.err;
        EXPECT_NE(usage.err.find("\nUsage: quorvel-cli query [--paths] EXPR [FILE]\n"), std::string::npos);
    }
}

} // namespace
} // namespace quorvel::testing
