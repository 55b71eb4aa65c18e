/*
 * Feeds JSON to the `format` and `validate` commands through `runCli` and compares exit status,
 * standard output and standard error. The tests share no state: input comes from a string on
 * standard input or from a file in a `ScratchDir` made for that test. Across them one rule holds:
 * 0 for success, 1 for JSON that is wrong, 2 for input that cannot be read or a wrong command
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

TEST(CliFormat, PrintsPrettyJsonAndOneLineFeed)
{
    // The cases pin what formatting changes and keeps. A repeated key takes its last value but
    // keeps its first place, `1e2` becomes `100.0`, `1.0` keeps its fraction, and
    // 18446744073709551615 (2^64 - 1) survives without rounding.
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {R"({"a":1,"b":[],"a":2})", "{\n  \"a\": 2,\n  \"b\": []\n}\n"},
        {"\xEF\xBB\xBF [1.0, 1e2, 18446744073709551615] \n", "[\n  1.0,\n  100.0,\n  18446744073709551615\n]\n"},
        {"\"\\u00e9\\/\"", "\"\xC3\xA9/\"\n"},
        {"42", "42\n"},
    };
    for (const auto &[input, output] : cases) {
        const CliResult result = runCli({"format"}, input);
        EXPECT_EQ(result.status, 0) << input << result.err;
        EXPECT_EQ(result.out, output);
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliFormat, ReadsAFileAndLargeInput)
{
    ScratchDir dir;
    const std::string file = dir.write("doc.json", "[true,null]");
    EXPECT_EQ(runCli({"format", file}).out, "[\n  true,\n  null\n]\n");

    // Several megabytes through the pipes, out in several pieces.
    std::string big = "[";
    // Every object ends with a comma, so the closing `0]` below is what makes the array valid.
    for (int i = 0; i < 300000; ++i)
        big += "{\"n\":" + std::to_string(i) + "},";
    big += "0]";
    const CliResult result = runCli({"format", "-"}, big);
    EXPECT_EQ(result.status, 0);
    // Checking the end and the last object (299999) catches output that was cut off or lost a late
    // piece.
    EXPECT_TRUE(result.out.ends_with("  },\n  0\n]\n"));
    EXPECT_NE(result.out.find("    \"n\": 299999\n"), std::string::npos);
}

TEST(CliValidate, ValidInputNamesTheFile)
{
    ScratchDir dir;
    const std::string file = dir.write("ok.json", " {\"a\": [1, 2]}\n");
    EXPECT_EQ(runCli({"validate", file}).out, file + ": valid JSON\n");
    const CliResult fromStdin = runCli({"validate"}, "null");
    EXPECT_EQ(fromStdin.status, 0);
    EXPECT_EQ(fromStdin.out, "-: valid JSON\n");
}

// Both commands report a syntax error the same way: position in the file as given, the line,
// a caret under the column, and exit status 1 with nothing on standard output.
TEST(CliJson, InvalidInputIsReportedWithLineColumnAndCaret)
{
    // Columns count UTF-16 units: in the emoji case the emoji takes 3 and 4, so `x` is column 9.
    // The caret follows display width instead, with nine spaces because both wide characters fill
    // two cells. Tabs are repeated in the caret line to keep it aligned, and a control character
    // is shown as a space. In the deep case the 1001st bracket is refused; the excerpt keeps 70
    // characters before it, and with the three dots the caret sits after 73 spaces.
    const struct {
        std::string input;
        std::string report;
    } cases[] = {
        {"{\n  \"a\": 1,\n}", "-:3:1: Trailing commas are not allowed in JSON (Auto-fix removes them)\n}\n^\n"},
        {"\n\n  [1,,2]\r\n", "-:3:6: Expected a value\n  [1,,2]\n     ^\n"},
        {R"({"a": 1)", "-:1:8: Unexpected end of input\n{\"a\": 1\n       ^\n"},
        {"[\"\xF0\x9F\x98\x80\xE6\x97\xA5\", x]",
         "-:1:9: Unexpected character\n[\"\xF0\x9F\x98\x80\xE6\x97\xA5\", x]\n         ^\n"},
        {"\t[\t01]", "-:1:5: Invalid number\n\t[\t01]\n\t \t ^\n"},
        {"[\"a\x01\"]", "-:1:4: Control character in string\n[\"a \"]\n   ^\n"},
        {" \n\t ", "-: Input is empty\n"},
        {std::string(1200, '[') + "]", "-:1:1001: Nesting too deep\n..." + std::string(70, '[') + std::string(40, '[') +
                                           "...\n   " + std::string(70, ' ') + "^\n"},
    };
    for (const char *command : {"validate", "format"}) {
        for (const auto &[input, report] : cases) {
            const CliResult result = runCli({command}, input);
            EXPECT_EQ(result.status, 1) << command << " " << input;
            EXPECT_EQ(result.out, "") << command << " " << input;
            EXPECT_EQ(result.err, report) << command << " " << input;
        }
    }
}

TEST(CliJson, UnreadableInputAndUsageErrorsExitWithTwo)
{
    ScratchDir dir;
    // The byte E9 is a letter in Latin-1, but in UTF-8 it starts a three-byte sequence that the
    // following quote breaks.
    const std::string latin1 = dir.write("latin1.json", "[\"caf\xE9\"]");
    for (const char *command : {"validate", "format"}) {
        const CliResult missing = runCli({command, dir.path("missing.json")});
        EXPECT_EQ(missing.status, 2);
        EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;

        const CliResult notUtf8 = runCli({command, latin1});
        EXPECT_EQ(notUtf8.status, 2);
        EXPECT_NE(notUtf8.err.find("not valid UTF-8"), std::string::npos) << notUtf8.err;
        EXPECT_EQ(notUtf8.out, "");

        // Two files or an unknown option are mistakes in the command line, so they share status 2
        // with unreadable input and not 1 with bad JSON.
        EXPECT_EQ(runCli({command, "a.json", "b.json"}).status, 2);
        EXPECT_EQ(runCli({command, "--pretty"}).status, 2);
    }
    const CliResult help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("format"), std::string::npos);
    EXPECT_NE(help.out.find("validate"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing
