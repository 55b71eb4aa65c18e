/*
 * Tests the options that several commands share: help, unknown options, `--` and the output file.
 * For `-o`, the text a command prints to standard output serves as the expected file content. The
 * replacement test runs as a sequence on one folder: a failing run must leave the old file alone,
 * then a good run through a link replaces it, and the folder listing after each stage shows
 * whether a temporary file was left.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the bytes are compared exactly. A missing file gives an empty string,
// not an error.
std::string contentOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::ranges::sort(names);
    return names;
}

TEST(CliOptions, EveryCommandHasItsOwnHelp)
{
    for (const char *command : {"format", "validate", "fix", "convert", "jwt"}) {
        for (const char *flag : {"--help", "-h"}) {
            const CliResult help = runCli({command, flag});
            EXPECT_EQ(help.status, 0) << command;
            EXPECT_TRUE(help.out.starts_with(std::string("Usage: quorvel-cli ") + command)) << help.out;
            EXPECT_EQ(help.err, "");
        }
        // The complaint comes first on standard error, followed by the usage of that same command,
        // with status 2.
        const CliResult unknown = runCli({command, "--pretty"});
        EXPECT_EQ(unknown.status, 2) << command;
        EXPECT_TRUE(unknown.err.starts_with(std::string("quorvel-cli ") + command + ": unknown option \"--pretty\"\n"))
            << unknown.err;
        EXPECT_NE(unknown.err.find(std::string("Usage: quorvel-cli ") + command), std::string::npos);
    }
    // After "--" a name that looks like an option is a file.
    EXPECT_NE(runCli({"format", "--", "--help"}).err.find("cannot open"), std::string::npos);
}

TEST(CliOptions, OutputFileGetsWhatStandardOutputWouldHave)
{
    ScratchDir dir;
    const std::string json = dir.write("in.json", "{\"a\": [1, 2]}");
    const std::string almost = dir.write("almost.json", "{a: 1,}");
    const std::vector<std::vector<std::string>> commands = {
        {"format", json}, {"fix", almost}, {"convert", "--to", "yaml", json}};
    for (const auto &args : commands) {
        // Taken from a run without `-o`, so the test follows the format of each command without
        // spelling it out.
        const std::string expected = runCli(args).out;
        for (const auto &option :
             {std::vector<std::string>{"-o", dir.path("out")}, std::vector<std::string>{"--output", dir.path("out")},
              std::vector<std::string>{"--output=" + dir.path("out")}}) {
            std::vector<std::string> withOutput = args;
            // Inserted after the command name and before its operands: `format in.json` becomes
            // `format -o out in.json`.
            withOutput.insert(withOutput.begin() + 1, option.begin(), option.end());
            const CliResult result = runCli(withOutput);
            EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
            EXPECT_EQ(result.out, "");
            // The same file serves every round, so the first round creates it and later ones
            // replace existing content.
            EXPECT_EQ(contentOf(dir.path("out")), expected) << args[0];
        }
    }
    // The input file itself may be the output.
    EXPECT_EQ(runCli({"format", "-o", json, json}).status, 0);
    // The input has to be read in full before the output takes its place; opening the output for
    // writing first would empty it.
    EXPECT_EQ(contentOf(json), "{\n  \"a\": [\n    1,\n    2\n  ]\n}\n");
}

TEST(CliOptions, OutputFileIsReplacedWholeOrNotAtAll)
{
    ScratchDir dir;
    const std::string target = dir.write("target.json", "old text");
    // A mode that new files rarely get by default, so a replacement that lost the old permissions
    // would show up below.
    chmod(target.c_str(), 0640);
    fs::create_symlink("target.json", dir.path("link.json"));
    // The array is closed by a brace, which makes the file fail as JSON and, further down, as
    // input to `convert`.
    const std::string bad = dir.write("bad.json", "{\"a\": [1, 2}");

    // A failed command leaves the old file and no temporary file behind.
    const CliResult failed = runCli({"format", "-o", dir.path("link.json"), bad});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(contentOf(target), "old text");
    // The exact list matters: a leftover temporary file would appear as a fourth name.
    EXPECT_EQ(namesIn(dir.path("")), (std::vector<std::string>{"bad.json", "link.json", "target.json"}));

    // Through a link the target is replaced, keeping the link and the file's permissions.
    EXPECT_EQ(runCli({"convert", "--to", "json", "-o", dir.path("link.json"), bad}).status, 1);
    const std::string good = dir.write("good.yaml", "a: 1\n");
    const CliResult converted = runCli({"convert", "--to", "json", "-o", dir.path("link.json"), good});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(fs::is_symlink(dir.path("link.json")));
    EXPECT_EQ(contentOf(target), "{\n  \"a\": 1\n}\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(namesIn(dir.path("")), (std::vector<std::string>{"bad.json", "good.yaml", "link.json", "target.json"}));

    // A file that cannot be written is refused before any work, with its name.
    const CliResult noFolder = runCli({"format", "-o", dir.path("missing/out.json"), dir.path("good.yaml")});
    // The named input holds YAML, which `format` would reject with status 1. Getting 2 shows that
    // the output path was checked first.
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("cannot write \"" + dir.path("missing/out.json") + "\": No such file or directory"),
              std::string::npos)
        << noFolder.err;
}

} // namespace
} // namespace quorvel::testing
