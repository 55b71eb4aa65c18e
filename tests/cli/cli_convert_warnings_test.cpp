/*
 * Runs the convert command on short texts and compares exit status, output and messages exactly.
 * Status 0 goes with a finished conversion, even one with warnings, 1 with a document that is
 * invalid as asked, and 2 with bytes that cannot be decoded. Most tests feed standard input, which
 * messages name as "-". The last one goes through files in a ScratchDir, so that Python can read
 * the result independently.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// What the conversion changed or left out is told as FILE:LINE:COLUMN: warning: ..., and the
// conversion still succeeds.
TEST(CliConvertWarnings, TellWhatWasChangedOrLeftOut)
{
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    } cases[] = {
        {{"convert", "--from", "properties", "--to", "json"},
         "a=1\nb=2\n  a=3\n",
         "-:3:3: warning: The key \"a\" replaces the value an earlier line gave it\n"},
        {{"convert", "--from", "yaml", "--to", "json"},
         "1: one\n\"1\": uno\n",
         "-:2:1: warning: The key \"1\" replaces an earlier key of the same name\n"},
        {{"convert", "--to", "toml"},
         "{\n  \"a\": 1,\n  \"gone\": null\n}",
         "-:3:3: warning: TOML has no null: the member \"gone\" is written as a comment\n"},
        {{"convert", "--to", "properties"},
         "{\"a\": {}, \"b\": [1]}",
         "-:1:2: warning: Properties cannot hold an empty object: \"a\" is left out\n"},
        {{"convert", "--from", "xml", "--to", "json"},
         "<r>\n<a:id>1</a:id>\n<id>2</id>\n</r>",
         "-:3:1: warning: \"id\" and \"a:id\" share the name \"id\": they are read as one\n"},
    };
    for (const auto &[args, input, err] : cases) {
        const CliResult result = runCli(args, input);
        EXPECT_EQ(result.status, 0) << input << result.err;
        EXPECT_EQ(result.err, err) << input;
    }
}

TEST(CliConvert, ReadsEveryDocumentOfAYamlStreamWhenAsked)
{
    const std::string stream = "kind: A\n---\nkind: B\n---\n- 1\n";
    const CliResult one = runCli({"convert", "--from", "yaml", "--to", "json"}, stream);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, "-: Invalid YAML: more than one document at line 2, column 1\n");
    // The documents become the elements of one array in stream order, whatever their own type.
    const CliResult all = runCli({"convert", "--from", "yaml", "--to", "json", "--all-documents"}, stream);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "[\n  {\n    \"kind\": \"A\"\n  },\n  {\n    \"kind\": \"B\"\n  },\n  [\n    1\n  ]\n]\n");
    // The wrapping array is part of the data, not of the JSON output: YAML gets a sequence as
    // well.
    const CliResult toYaml =
        runCli({"convert", "--from", "yaml", "--to", "yaml", "--all-documents"}, "a: 1\n---\nb: 2");
    EXPECT_EQ(toYaml.out, "-\n    a: 1\n-\n    b: 2\n");
}

TEST(CliConvert, PropertiesThatAreNotUtf8SayHowToReadThem)
{
    // "name=Jos" is eight characters, so the lone byte 0xE9 stands at column 9. It begins a
    // multi-byte sequence in UTF-8, and the line break after it cannot continue one.
    const CliResult result = runCli({"convert", "--from", "properties", "--to", "json"}, "name=Jos\xE9\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "quorvel-cli: -: The text is not valid UTF-8 at line 1, column 9 (byte 0xE9); properties "
                          "files are often ISO-8859-1: read it with --encoding ISO-8859-1\n");
    // Read as ISO-8859-1, 0xE9 is é, which is written in UTF-8 as the two bytes C3 A9.
    const CliResult latin1 =
        runCli({"convert", "--from", "properties", "--to", "json", "--encoding", "ISO-8859-1"}, "name=Jos\xE9\n");
    EXPECT_EQ(latin1.out, "{\n  \"name\": \"Jos\xC3\xA9\"\n}\n");
}

// Python's tomllib reads the TOML written for JSON that mixes tables into arrays, and finds the
// same document.
TEST(CliConvert, TomlOfMixedArraysReadsBackEqualInPython)
{
    // Fails both when python3 is absent and when it lacks tomllib, and either way the test is
    // skipped.
    if (std::system("python3 -c 'import tomllib' 2>/dev/null") != 0)
        GTEST_SKIP() << "no python3 with tomllib";
    // "argv" mixes a table, a string and a nested array that holds a table itself; "steps" holds
    // tables alone; "m" puts an empty table beside a number.
    const std::string json =
        R"({"argv": [{"ref": "Region"}, "aws", [1, {"k": "v"}]], "steps": [{"run": "x"}, {"run": "y"}], "n": {"m": [{}, 2.5]}})";
    ScratchDir dir;
    const std::string input = dir.write("mixed.json", json);
    const CliResult toml = runCli({"convert", "--to", "toml", "-o", dir.path("mixed.toml"), input});
    // Stops here on failure, since there would be no usable TOML for Python to load.
    ASSERT_EQ(toml.status, 0) << toml.err;
    // After -c, sys.argv[1] is the TOML file and sys.argv[2] the JSON. sys.exit with a string
    // prints it to standard error and exits with 1, so a mismatch shows up in judged.err.
    const CliResult judged = runProgram("/usr/bin/env", {"python3", "-c",
                                                         "import json, sys, tomllib\n"
                                                         "a = tomllib.load(open(sys.argv[1], 'rb'))\n"
                                                         "b = json.load(open(sys.argv[2]))\n"
                                                         "sys.exit(0 if a == b else 'differs: ' + json.dumps(a))",
                                                         dir.path("mixed.toml"), input});
    EXPECT_EQ(judged.status, 0) << judged.err;
}

} // namespace
} // namespace quorvel::testing
