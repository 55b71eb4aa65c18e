#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

constexpr std::size_t kSize = 8u << 20;

// The peak resident size, in bytes, of quorvel-cli converting the YAML file at `path`. The test
// never holds a shape in memory, so what the child had before exec stays small.
long peakBytesOfConverting(const std::string &path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const char *args[] = {QUORVEL_CLI_PATH, "convert", "--from", "yaml", "--to", "json", path.c_str(), nullptr};
        if (freopen("/dev/null", "w", stdout) && freopen("/dev/null", "w", stderr))
            execv(args[0], const_cast<char *const *>(args));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return usage.ru_maxrss * 1024;
}

// Writes `open`, then the pieces `next` gives until the file is about kSize bytes, then `close`.
std::size_t writeShape(const std::string &path, std::string_view open, const std::function<std::string()> &next,
                       std::string_view close)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::size_t size = open.size() + close.size();
    out << open;
    while (size < kSize) {
        const std::string piece = next();
        out << piece;
        size += piece.size();
    }
    out << close;
    return size;
}

// Shapes of 8 MB that once took 20 to 240 times their size, or were refused as alias bombs
// without an alias, and random runs of the characters that make flow collections (fixed
// seeds): whether read or refused, reading stays under ten times the size of the text. The
// program's own footprint (its libraries, read off a tiny document) is not the text's cost.
TEST(CliYamlMemory, StaysUnderTenTimesTheTextForEveryShape)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory hides what reading costs";
#endif
    const auto repeat = [](std::string piece) { return [piece] { return piece; }; };
    std::size_t counter = 0;
    struct Shape {
        std::string name, open;
        std::function<std::string()> next;
        std::string close;
    };
    std::vector<Shape> shapes = {
        {"commas", "[", repeat(","), "]"},
        {"anchors", "[&a", repeat(",&a"), "]"},
        {"distinct anchors", "[", [&counter] { return "&a" + std::to_string(counter++) + " 1,"; }, "0]"},
        {"empty keys", "[:", repeat(",:"), "]"},
        {"numbers", "[1", repeat(",1"), "]"},
        {"deep nesting", "[", repeat(std::string(999, '[') + std::string(999, ']') + ","), "1]"},
        {"flow mappings", "[{a: 1}", repeat(",{a: 1}"), "]"},
        {"tags", "[!a", repeat(",!a"), "]"},
    };
    static constexpr std::string_view kPieces[] = {",", ":", "&a", "*a", "[",  "]", "{",
                                                   "}", "1", "!a", " ",  "? ", "\n"};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        auto random = std::make_shared<std::mt19937>(seed);
        shapes.push_back({"random " + std::to_string(seed), "[",
                          [random] { return std::string(kPieces[(*random)() % std::size(kPieces)]); }, ""});
    }
    ScratchDir dir;
    const std::string path = dir.path("shape.yaml");
    std::ofstream(path, std::ios::trunc) << "[1]";
    const long footprint = peakBytesOfConverting(path);
    ASSERT_GT(footprint, 0);
    for (const Shape &shape : shapes) {
        const std::size_t size = writeShape(path, shape.open, shape.next, shape.close);
        const long peak = peakBytesOfConverting(path);
        ASSERT_GT(peak, 0) << shape.name;
        EXPECT_LT(static_cast<double>(peak - footprint), 10.0 * static_cast<double>(size))
            << shape.name << ": " << peak / (1 << 20) << " MB for " << size / (1 << 20) << " MB";
    }
}

} // namespace
} // namespace quorvel::testing
