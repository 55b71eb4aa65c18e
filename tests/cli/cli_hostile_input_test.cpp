// Inputs that change under the reader, odd byte order marks, and outputs or memory that run out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// `status` is the exit code, or 128 plus the signal number when a signal ended the child. It stays
// -1 until the child has been waited for.
struct Ended {
    int status = -1;
    std::string err;
};

// Runs quorvel-cli with standard output on `outFd`; `beforeExec` runs in the child first.
template <typename Setup>
Ended runWith(const std::vector<std::string> &args, int outFd, Setup beforeExec, pid_t *started = nullptr,
              const std::function<void(pid_t)> &meanwhile = {})
{
    // Just standard error is captured here. Standard output goes straight to `outFd`, so a test
    // can point it at a device.
    int err[2];
    if (pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        // Runs between fork and exec, so a limit set here binds quorvel-cli and leaves the test
        // process as it was.
        beforeExec();
        dup2(outFd, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        std::vector<char *> argv{const_cast<char *>(QUORVEL_CLI_PATH)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUORVEL_CLI_PATH, argv.data());
        _exit(127);
    }
    if (started)
        *started = pid;
    // The parent has to drop its copy of the write end, or the read loop below would not see end
    // of file after the child exits.
    close(err[1]);
    // Called before standard error is drained: a child that writes more than the pipe holds would
    // block until `meanwhile` returns.
    if (meanwhile)
        meanwhile(pid);
    Ended ended;
    char buffer[4096];
    // Reading to end of file comes before waitpid, so a child with a long message cannot stall on
    // a full pipe while the parent waits for it.
    for (ssize_t count; (count = read(err[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, static_cast<std::size_t>(count));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash stays apart from an ordinary failure: SIGSEGV (11) gives 139, while the tool's own
    // error gives 2.
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

// Looks for the path in the process's memory map as Linux lists it. A process that is gone gives
// empty text and so false.
bool maps(pid_t pid, const std::string &path)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().find(path) != std::string::npos;
}

TEST(CliHostileInput, AFileTruncatedWhileReadIsReportedNotACrash)
{
    ScratchDir dir;
    std::string big = "[";
    // Each element after the first adds 8 bytes, so the file comes to 64,000,001 bytes, enough to
    // leave time for the cut below.
    for (int i = 0; i < 8'000'000; ++i)
        big += i == 0 ? "[1,2,3]" : ",[1,2,3]";
    big += "]";
    const std::string file = dir.write("big.json", big);
    const int null = open("/dev/null", O_WRONLY);
    bool truncated = false;
    // Sorted keys need the whole document, which is mapped (plain format streams a large file).
    const Ended ended = runWith({"format", "--sort-keys", file}, null, [] {}, nullptr, [&](pid_t pid) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds{30};
        // Polls without sleeping because the time between mapping and the last read is short. The
        // deadline keeps a child that does not map the file from hanging the test.
        while (!truncated && std::chrono::steady_clock::now() < giveUp) {
            // The cut has to wait until the child has the file mapped; cut earlier, the file would
            // just be read as empty.
            if (maps(pid, file))
                truncated = ::truncate(file.c_str(), 0) == 0;
        }
    });
    close(null);
    ASSERT_TRUE(truncated);
    // The race can be lost: if the child had finished with the mapping before the cut, success is
    // the right result and there is nothing to check.
    if (ended.status == 0)
        GTEST_SKIP() << "the whole file was read before it was cut";
    // Touching a mapped page beyond the new end of a file raises SIGBUS, which would show here as
    // 128 plus its number. Exit status 2 means the tool turned that into a message.
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.err, "quorvel-cli: " + file + ": the file changed while being read\n");
}

TEST(CliHostileInput, OnlyTheFirstByteOrderMarkIsAMark)
{
    ScratchDir dir;
    EXPECT_EQ(runCli({"validate", dir.write("one.json", "\xEF\xBB\xBF{}")}).status, 0);
    const CliResult twice = runCli({"validate", dir.write("two.json", "\xEF\xBB\xBF\xEF\xBB\xBF{}")});
    EXPECT_EQ(twice.status, 1);
    // The accepted mark still counts as column 1, so the second one is reported at column 2.
    EXPECT_TRUE(twice.err.starts_with(dir.path("two.json") + ":1:2: ")) << twice.err;
    const CliResult after = runCli({"validate"}, "{} \xEF\xBB\xBF");
    EXPECT_EQ(after.status, 1);
    // Two braces and a space fill columns 1 to 3, which puts the stray mark at column 4. A mark
    // counts as one only at the very start.
    EXPECT_TRUE(after.err.starts_with("-:1:4: ")) << after.err;
}

TEST(CliHostileInput, AQueryWhoseOutputWouldExplodeStopsWithTheMessage)
{
    ScratchDir dir;
    const std::string nested = dir.write("nested.json", std::string(1000, '[') + std::string(1000, ']'));
    const CliResult result = runCli({"query", "$..*..*", nested});
    EXPECT_EQ(result.status, 1);
    // The limit must be noticed before anything is printed, so no partial result reaches a reader.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "query: the query selects more than 20,000,000 nodes: narrow it\n");
    EXPECT_EQ(runCli({"query", "--paths", "$..*", nested}).status, 0); // paths alone are small
}

TEST(CliHostileInput, VersionOnAFullDiskIsAnError)
{
    // Opening this device succeeds but writing to it fails with "no space left", which needs no
    // real full disk.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const Ended ended = runWith({"--version"}, full, [] {});
    close(full);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.err, "quorvel-cli: cannot write the output: No space left on device\n");
}

// Room for the program and its mapped input of 24 MB, not for repairing it.
constexpr rlim_t kFixMemoryLimit = rlim_t{100} << 20;

TEST(CliHostileInput, FixOfValidJsonWithoutMemorySaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
    ScratchDir dir;
    std::string big = "[";
    for (int i = 0; i < 2'000'000; ++i)
        big += i == 0 ? "{\"a\":[1,2]}" : ",{\"a\":[1,2]}";
    big += "]";
    const std::string file = dir.write("big.json", big);
    const int null = open("/dev/null", O_WRONLY);
    const Ended ended = runWith({"fix", file}, null, [] {
        // The limit covers the whole address space, so the mapped input, the program and its
        // libraries all count: of 104,857,600 bytes the input takes 24,000,001.
        const rlimit limit{kFixMemoryLimit, kFixMemoryLimit};
        setrlimit(RLIMIT_AS, &limit);
    });
    close(null);
    // An allocation failure that nobody caught would abort the process and give 128 plus SIGABRT
    // (134) instead of 2.
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.err, "quorvel-cli: not enough memory for this input\n");
}

} // namespace
} // namespace quorvel::testing
