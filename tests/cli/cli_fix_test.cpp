/*
 * Runs the fix command on nearly valid JSON and checks that it prints a formatted repair or
 * refuses. The repaired document goes to standard output, while the list of repairs and the
 * refusals go to standard error, so the output can be piped on. Status 1 means the text could not
 * be repaired, 2 that the input could not be read or the command was misused.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

TEST(CliFix, PrintsTheRepairedDocument)
{
    // The second row lacks a comma and both closing brackets, which are added innermost first. The
    // last row needs no repair and shows that 1.0 is not shortened to 1.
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

TEST(CliFix, ExplainListsEachRepairOnStandardError)
{
    const CliResult result = runCli({"fix", "--explain"}, "[1 2,\n 'é',]");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "[\n  1,\n  2,\n  \"é\"\n]\n");
    // Columns count characters, not bytes: é takes two bytes in UTF-8, yet the trailing comma
    // after 'é' is at column 5.
    EXPECT_EQ(result.err, "1:4: Added missing comma\n2:2: Replaced single quotes\n2:5: Removed trailing comma\n");

    const CliResult lineBreak = runCli({"fix", "--explain"}, "{\"a\": \"x\ny\"}");
    EXPECT_EQ(lineBreak.out, "{\n  \"a\": \"x\\ny\"\n}\n");
    EXPECT_EQ(lineBreak.err, "1:9: Escaped line break in string\n");

    ScratchDir dir;
    const std::string file = dir.write("valid.json", "{\"a\": 1}");
    // The option is accepted after the file name too, and a valid document lists no repairs.
    const CliResult valid = runCli({"fix", file, "--explain"});
    EXPECT_EQ(valid.status, 0);
    EXPECT_EQ(valid.out, "{\n  \"a\": 1\n}\n");
    EXPECT_EQ(valid.err, "");
    EXPECT_EQ(runCli({"fix", "--explain"}, "hello").err, "-: could not repair\n");
}

TEST(CliFix, UnrepairableAndUnreadableInput)
{
    // Empty and blank input is refused like plain text, not turned into null or an empty document.
    for (const std::string input : {"hello", "", " \n"}) {
        const CliResult result = runCli({"fix", "-"}, input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "-: could not repair\n");
    }

    // Where the likely readings differ, the refusal says why.
    const CliResult ambiguous = runCli({"fix"}, "{\"a\": {\"b\": 1, \"c\": 2}");
    // The brace could go after 1, leaving "c" beside "a", or at the end, leaving "c" inside it. No
    // choice is made between them.
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_EQ(ambiguous.err, "-: could not repair: a } is missing inside the document, and the places it could go "
                             "give different documents\n");

    ScratchDir dir;
    const CliResult missing = runCli({"fix", dir.path("missing.json")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
    // A byte that is not UTF-8 counts as unreadable input, hence 2 rather than 1, and nothing is
    // printed.
    const CliResult notUtf8 = runCli({"fix", dir.write("latin1.txt", "{'caf\xE9': 1}")});
    EXPECT_EQ(notUtf8.status, 2);
    EXPECT_EQ(notUtf8.out, "");
    EXPECT_EQ(runCli({"fix", "a.json", "b.json"}).status, 2);
}

} // namespace
} // namespace quorvel::testing
