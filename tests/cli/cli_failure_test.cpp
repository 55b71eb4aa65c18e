#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

const std::vector<std::vector<std::string>> kEveryCommand = {
    {"format"}, {"validate"}, {"fix"}, {"convert", "--to", "yaml"}, {"convert", "--from", "yaml", "--to", "json"},
    {"jwt"},    {"--help"},
};
constexpr std::string_view kToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln";

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs quorvel-cli with standard output on `outFd` and `input` in a file on standard input;
// SIGPIPE is ignored, as a shell script or a service may have it.
Outcome runWithOutput(const std::vector<std::string> &args, int outFd, const std::string &inputPath)
{
    int err[2];
    if (pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN);
        const int in = open(inputPath.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(outFd, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(QUORVEL_CLI_PATH)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUORVEL_CLI_PATH, argv.data());
        _exit(127);
    }
    close(err[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t count; (count = read(err[0], buffer, sizeof buffer)) > 0;)
        outcome.err.append(buffer, static_cast<std::size_t>(count));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

TEST(CliFailure, AFullDiskIsAnErrorAndAClosedPipeAQuietEnd)
{
    ScratchDir dir;
    const std::string json = dir.write("in.json", "{\"a\": [1, 2]}");
    const std::string token = dir.write("token.txt", std::string(kToken));
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const auto &args : kEveryCommand) {
        const std::string &input = args[0] == "jwt" ? token : json;
        const Outcome onFullDisk = runWithOutput(args, full, input);
        EXPECT_EQ(onFullDisk.status, 2) << args[0];
        EXPECT_EQ(onFullDisk.err, "quorvel-cli: cannot write the output: No space left on device\n") << args[0];

        int closed[2];
        ASSERT_EQ(pipe(closed), 0);
        close(closed[0]);
        const Outcome onClosedPipe = runWithOutput(args, closed[1], input);
        close(closed[1]);
        // The reader has all it wanted (`| head -c 10`): a quiet end, as for any filter.
        EXPECT_EQ(onClosedPipe.status, 0) << args[0];
        EXPECT_EQ(onClosedPipe.err, "") << args[0];
    }
    close(full);
}

// An empty file is mapped as a null pointer, which the YAML library once refused with an abort.
TEST(CliFailure, EmptyInputIsTheSameFromAFileAndFromStandardInput)
{
    ScratchDir dir;
    for (const char *format : {"json", "yaml", "xml", "toml", "properties"}) {
        const std::string file = dir.write(std::string("empty.") + format, "");
        const CliResult fromFile = runCli({"convert", "--from", format, "--to", "json", file});
        const CliResult fromStdin = runCli({"convert", "--from", format, "--to", "json"});
        EXPECT_LT(fromFile.status, 2) << format << ": " << fromFile.err;
        EXPECT_EQ(fromFile.status, fromStdin.status) << format;
        EXPECT_EQ(fromFile.out, fromStdin.out) << format;
    }
    EXPECT_EQ(runCli({"convert", "--to", "json", dir.write("e.yaml", "")}).out, "null\n");
    for (const std::vector<std::string> &args : kEveryCommand) {
        if (args[0] == "--help")
            continue;
        std::vector<std::string> withFile = args;
        withFile.push_back(dir.write("empty", ""));
        EXPECT_EQ(runCli(withFile).status, runCli(args).status) << args[0];
    }
}

// Deep flow nesting once cost some 217 bytes of memory per input byte before it was refused.
TEST(CliFailure, DeepNestingIsRefusedWithinTenTimesItsSizeInMemory)
{
    ScratchDir dir;
    constexpr std::size_t kLevels = 3'000'000; // 12 MB
    std::string deep;
    deep.reserve(kLevels * 4 + 2);
    for (std::size_t i = 0; i < kLevels; ++i)
        deep += "{a: ";
    const std::string yaml = dir.write("deep.yaml", deep);
    std::string keys = "a";
    for (std::size_t i = 1; i < kLevels; ++i)
        keys += ".a";
    const std::string toml = dir.write("deep.toml", keys + " = 1\n");
    for (const auto &[path, size] : {std::pair{yaml, deep.size()}, std::pair{toml, keys.size()}}) {
        rusage before{};
        getrusage(RUSAGE_CHILDREN, &before);
        const CliResult result = runCli({"convert", "--to", "json", path});
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_NE(result.err.find("nesting deeper than 1000 levels"), std::string::npos) << result.err;
#if !defined(__SANITIZE_ADDRESS__)
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        // ru_maxrss (kilobytes) is the largest of any child so far; this child is the largest.
        EXPECT_LT(static_cast<std::size_t>(after.ru_maxrss) * 1024, 10 * size) << path;
#endif
    }
}

} // namespace
} // namespace quorvel::testing
