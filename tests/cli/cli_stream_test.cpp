/*
 * Feeds quorvel-cli inputs on standard input to check that positions and results hold when the
 * text is large or is split into one document per line. The first group builds one array too big
 * to be read whole and varies only its tail. The second uses --lines, where a faulty line is
 * reported and the lines after it are still handled.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// Past 8 MB the input is read as it arrives: the same output and the same reports.
TEST(CliStream, LargeInputThroughAPipe)
{
    std::string big = "[\n";
    for (int i = 0; i < 700000; ++i)
        big += "{\"n\":" + std::to_string(i) + ",\"s\":\"é\"},\n";
    const CliResult formatted = runCli({"format", "--compact"}, big + "0]");
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_TRUE(formatted.out.ends_with("{\"n\":699999,\"s\":\"é\"},0]\n"));
    EXPECT_EQ(runCli({"validate"}, big + "0]").out, "-: valid JSON\n");

    const CliResult bad = runCli({"validate"}, big + "é]");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.starts_with("-:700002:1: Unexpected character\n")) << bad.err.substr(0, 200);

    // Column 8 is the opening quote of the second "k".
    const CliResult repeated = runCli({"format"}, big + "{\"k\":1,\"k\":2}]");
    EXPECT_EQ(repeated.status, 1);
    EXPECT_TRUE(repeated.err.starts_with("-:700002:8: Repeated key \"k\"")) << repeated.err.substr(0, 200);
}

} // namespace
} // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST(CliLines, EveryFaultyLineIsReportedAndTheRestFormatted)
{
    const std::string input = "{\"a\":1}\n\n[1,\r\n  \"é\" x\n{\"b\":[1.50],\"b\":2}\r\n{\"c\" 1}\n42";
    const std::string faults = "-:3:4: Unexpected end of input\n-:4:7: Unexpected character\n"
                               "-:6:6: Expected : after the member name\n";
    const CliResult checked = runCli({"validate", "--lines"}, input);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, faults);

    const CliResult formatted = runCli({"format", "--lines", "--compact"}, input);
    EXPECT_EQ(formatted.status, 1);
    EXPECT_EQ(formatted.out, "{\"a\":1}\n{\"b\":2}\n42\n");
    EXPECT_EQ(formatted.err, faults);

    EXPECT_EQ(runCli({"format", "--lines"}, "[1]\n{}\n").out, "[\n  1\n]\n{}\n");
    const CliResult good = runCli({"validate", "--lines"}, "1\n\"x\"\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "-: valid JSON Lines\n");
}

// A byte order mark is the input's first character, not part of its first line's document; a
// second one is a character of the text.
TEST(CliLines, AByteOrderMarkStartsTheInputNotTheFirstLine)
{
    const CliResult marked = runCli({"validate", "--lines"}, "\xEF\xBB\xBF{\"a\":1}\n[2]\n");
    EXPECT_EQ(marked.status, 0) << marked.err;
    EXPECT_EQ(runCli({"format", "--lines", "--compact"}, "\xEF\xBB\xBF{\"a\":1}\n[2]\n").out, "{\"a\":1}\n[2]\n");
    // The literal is split because a hex escape takes every hex digit that follows: joined, \xBF1
    // would be one escape, too large for a char.
    EXPECT_EQ(runCli({"validate", "--lines"}, "\xEF\xBB\xBF\xEF\xBB\xBF" "1\n").status, 1);
}

} // namespace
} // namespace quorvel::testing
