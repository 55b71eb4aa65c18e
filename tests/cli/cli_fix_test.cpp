#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

TEST(CliFix, PrintsTheRepairedDocument)
{
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"{name: 'x', ok: True, tags: [1, 2,],} // done",
         "{\n  \"name\": \"x\",\n  \"ok\": true,\n  \"tags\": [\n    1,\n    2\n  ]\n}\n"},
        {"{\"a\": [1 2", "{\n  \"a\": [\n    1,\n    2\n  ]\n}\n"},
        {"[1.0,2]", "[\n  1.0,\n  2\n]\n"},
    };
    for (const auto &[input, output] : cases) {
        const CliResult result = runCli({"fix"}, input);
        EXPECT_EQ(result.status, 0) << input << result.err;
        EXPECT_EQ(result.out, output);
        EXPECT_EQ(result.err, "");
    }

    ScratchDir dir;
    const std::string file = dir.write("almost.json", "{'a': None}");
    EXPECT_EQ(runCli({"fix", file}).out, "{\n  \"a\": null\n}\n");
}

TEST(CliFix, UnrepairableAndUnreadableInput)
{
    for (const std::string input : {"hello", "", " \n"}) {
        const CliResult result = runCli({"fix", "-"}, input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "-: could not repair\n");
    }

    ScratchDir dir;
    const CliResult missing = runCli({"fix", dir.path("missing.json")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
    const CliResult notUtf8 = runCli({"fix", dir.write("latin1.txt", "{'caf\xE9': 1}")});
    EXPECT_EQ(notUtf8.status, 2);
    EXPECT_EQ(notUtf8.out, "");
    EXPECT_EQ(runCli({"fix", "a.json", "b.json"}).status, 2);
}

} // namespace
} // namespace quorvel::testing
