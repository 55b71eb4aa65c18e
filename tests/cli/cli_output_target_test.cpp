// Where `-o FILE` writes: a regular file is replaced whole; a device, pipe or open descriptor
// is written as a redirection would; temporary files of killed runs do not stay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// What `format` prints for the small input `{"a":1}` used in these tests.
constexpr std::string_view kPretty = "{\n  \"a\": 1\n}\n";

// Reads to end of file. On a fifo, opening blocks until a writer appears, and reading ends when
// the last writer closes.
std::string contentsOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts quorvel-cli with standard output on `outFd` (standard error discarded).
pid_t startWithOutput(const std::vector<std::string> &args, int outFd)
{
    // Returns without waiting, so the caller can act while the tool runs. Each process id must
    // later go to `waitFor`, or the child stays behind as a zombie.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(QUORVEL_CLI_PATH)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(QUORVEL_CLI_PATH, argv.data());
        // Reached only if exec fails. `_exit` skips exit handlers and buffered output that the
        // child copied from the test process.
        _exit(127);
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit code as it is, or 128 plus the signal number: SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Matches by the `.tmp-` part of the name, whichever output file it belongs to.
std::vector<std::string> temporaryFilesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &item : fs::directory_iterator(folder))
        if (item.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(item.path().filename().string());
    return names;
}

TEST(CliOutputTarget, DevStdoutAppendedToALogKeepsItsEarlierLines)
{
    ScratchDir dir;
    const std::string json = dir.write("in.json", "{\"a\":1}");
    const std::string log = dir.write("log.txt", "earlier line\n");
    // Append mode makes each write land at the end of the log, as a shell's `>>` does.
    const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    // All three names lead to the child's own standard output. Replacing the file behind them, or
    // truncating it, would lose the earlier line and the output of the previous runs.
    for (const std::string target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
        EXPECT_EQ(waitFor(startWithOutput({"format", "-o", target, json}, appending)), 0) << target;
    close(appending);
    EXPECT_EQ(contentsOf(log), "earlier line\n" + std::string(kPretty) + std::string(kPretty) + std::string(kPretty));
}

TEST(CliOutputTarget, AFifoAndADeviceAreWrittenNotReplaced)
{
    ScratchDir dir;
    const std::string json = dir.write("in.json", "{\"a\":1}");
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a fifo waits for the other end, so the reader needs its own thread; in sequence, the
    // tool and the test would wait for each other.
    std::thread reader([&] { received = contentsOf(fifo); });
    EXPECT_EQ(runCli({"format", "-o", fifo, json}).status, 0);
    // `received` is written by the thread and may be read only after the join.
    reader.join();
    EXPECT_EQ(received, kPretty);
    struct stat info {};
    // A file renamed over the fifo would appear here as a regular file, even though the reader had
    // got its text.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A link to a device: the link and the device stay as they are.
    const std::string link = dir.path("null-link");
    fs::create_symlink("/dev/null", link);
    EXPECT_EQ(runCli({"format", "-o", link, json}).status, 0);
    EXPECT_EQ(fs::read_symlink(link), "/dev/null");
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(temporaryFilesIn(dir.path("")).empty());
}

TEST(CliOutputTarget, StaleTemporaryFilesGoAndLockedOnesStay)
{
    ScratchDir dir;
    const std::string json = dir.write("in.json", "{\"a\":1}");
    // A writer that is gone; a live process id (ours) on a file two days old; a locked file.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    // Waiting removes the process entry, so the id in the next file name no longer belongs to a
    // running process.
    waitFor(gone);
    // The names follow the pattern output name, `.tmp-`, process id, number. This file is new, so
    // the dead process id is the one reason to remove it.
    const std::string ofGone = dir.write("out.json.tmp-" + std::to_string(gone) + "-0", "half");
    const std::string old = dir.write("out.json.tmp-" + std::to_string(getpid()) + "-0", "half");
    const auto twoDaysAgo = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - 2 * 86400;
    const utimbuf times{twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(utime(old.c_str(), &times), 0);
    const std::string locked = dir.write("out.json.tmp-" + std::to_string(getpid()) + "-1", "writing");
    // Same live process id and same age as `old`, so the lock is the only thing that can save this
    // file.
    ASSERT_EQ(utime(locked.c_str(), &times), 0);
    // The lock belongs to this open descriptor and lasts until it is closed, so it has to stay
    // open past the checks below. Read access is enough for flock.
    const int lockedFd = open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(flock(lockedFd, LOCK_EX), 0);
    // Also from the dead process, but for another output file: cleaning up for `out.json` must not
    // touch it.
    const std::string other = dir.write("other.json.tmp-" + std::to_string(gone) + "-0", "not ours");

    EXPECT_EQ(runCli({"format", "-o", dir.path("out.json"), json}).status, 0);
    EXPECT_EQ(contentsOf(dir.path("out.json")), kPretty);
    EXPECT_FALSE(fs::exists(ofGone));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_TRUE(fs::exists(other));
    close(lockedFd);
}

TEST(CliOutputTarget, SigtermWhileWritingLeavesTheOldFileAndNoTemporaryFile)
{
    ScratchDir dir;
    // Large enough that writing it takes a while: the signal comes while the temporary file is
    // there.
    std::string big = "[";
    // 3,000,000 elements make 24,000,001 bytes of input, and pretty printing enlarges the output
    // further.
    for (int i = 0; i < 3'000'000; ++i)
        big += i == 0 ? "[1,2,3]" : ",[1,2,3]";
    big += "]";
    const std::string json = dir.write("in.json", big);
    const std::string out = dir.write("out.json", "old\n");
    const int null = open("/dev/null", O_WRONLY);
    const pid_t pid = startWithOutput({"format", "-o", out, json}, null);
    // The child has its own copy of the descriptor, so the parent can close this one at once.
    close(null);
    bool sent = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds{30};
    while (!sent && std::chrono::steady_clock::now() < giveUp) {
        // The folder starts with just the input and the old output, so a temporary file here must
        // come from the running child.
        if (!temporaryFilesIn(dir.path("")).empty()) {
            kill(pid, SIGTERM);
            sent = true;
        }
    }
    // Waiting comes before the skip, so the child is reaped in either case. If no signal was sent,
    // it simply runs to its end.
    const int status = waitFor(pid);
    if (!sent)
        GTEST_SKIP() << "the temporary file came and went between two looks";
    EXPECT_TRUE(temporaryFilesIn(dir.path("")).empty());
    const std::string now = contentsOf(out);
    // Either sign means the signal came too late. The output is then compared with a fresh,
    // undisturbed run, as a half-written file would be wrong at any moment.
    if (status == 0 || now != "old\n") {
        // The signal came after the file was replaced: then the file must be whole.
        const std::string whole = dir.path("whole.json");
        ASSERT_EQ(runCli({"format", "-o", whole, json}).status, 0);
        EXPECT_TRUE(now == contentsOf(whole)) << "the output file is neither the old one nor whole";
        GTEST_SKIP() << "the output was complete before the signal came";
    }
    // 143 can mean death by the signal or an exit with that code, as `waitFor` gives the same
    // number for both. At this point the old content has been confirmed as well.
    EXPECT_EQ(status, 128 + SIGTERM);
}

} // namespace
} // namespace quorvel::testing
