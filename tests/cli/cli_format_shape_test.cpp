/*
 * Checks how the options of the format command shape its output, alone and together, and which
 * combinations or values it refuses. Each case runs the program on a text given on standard input.
 * A refusal exits with 2 and explains itself on standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

TEST(CliFormatShape, OptionsCombine)
{
    const std::string input = R"({"b":[1.50,{}],"é":"😀","a":{"y":1e2,"x":null}})";
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"--compact"}, "{\"b\":[1.5,{}],\"é\":\"😀\",\"a\":{\"y\":100.0,\"x\":null}}\n"},
        {{"--compact", "--sort-keys", "--ascii"},
         "{\"a\":{\"x\":null,\"y\":100.0},\"b\":[1.5,{}],\"\\u00e9\":\"\\ud83d\\ude00\"}\n"},
        {{"--indent", "1", "--sort-keys"},
         "{\n \"a\": {\n  \"x\": null,\n  \"y\": 100.0\n },\n \"b\": [\n  1.5,\n  {}\n ],\n \"é\": \"😀\"\n}\n"},
        {{"--tab", "--ascii"},
         "{\n\t\"b\": [\n\t\t1.5,\n\t\t{}\n\t],\n\t\"\\u00e9\": \"\\ud83d\\ude00\",\n\t\"a\": {\n\t\t\"y\": 100.0,\n"
         "\t\t\"x\": null\n\t}\n}\n"},
        {{"--indent=8", "--compact"}, ""},
    };
    for (const auto &[args, output] : cases) {
        std::vector<std::string> command = {"format"};
        command.insert(command.end(), args.begin(), args.end());
        const CliResult result = runCli(command, input);
        // An empty expected output marks the row whose options conflict, so the run must fail
        // instead of printing.
        if (output.empty()) {
            EXPECT_EQ(result.status, 2) << args[0];
            EXPECT_NE(result.err.find("exclude each other"), std::string::npos) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 0) << args[0] << result.err;
        EXPECT_EQ(result.out, output) << args[0];
    }
}

TEST(CliFormatShape, IndentOutsideOneToEightIsAUsageError)
{
    // Both neighbours of the range, 0 and 9, are here, along with a negative number, a word and an
    // empty value.
    for (const std::string width : {"0", "9", "12", "-1", "two", ""}) {
        const CliResult result = runCli({"format", "--indent", width}, "[1]");
        EXPECT_EQ(result.status, 2) << width;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--indent takes a number from 1 to 8"), std::string::npos) << result.err;
    }
    // The upper limit itself is accepted; OptionsCombine covers the lower one with --indent 1.
    EXPECT_EQ(runCli({"format", "--indent", "8"}, "[1]").out, "[\n        1\n]\n");
}

} // namespace
} // namespace quorvel::testing
