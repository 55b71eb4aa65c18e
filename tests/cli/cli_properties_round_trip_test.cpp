#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// The program named `name` on PATH, or the empty text.
std::string onPath(std::string_view name)
{
    const char *path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    }
    return {};
}

// Real-world shapes (log4j, Spring, JDK logging): properties -> JSON -> properties, then
// java.util.Properties reads both files and must find the same keys and values.
TEST(CliPropertiesRoundTrip, JavaReadsTheWrittenFileAsTheOriginal)
{
    // Running a source file needs the whole JDK, not only a runtime.
    const std::string java = onPath("java");
    if (java.empty() || onPath("javac").empty())
        GTEST_SKIP() << "no JDK installed";
    const std::filesystem::path fixtures = std::filesystem::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/properties";
    ScratchDir dir;
    std::vector<std::string> pairs = {(std::filesystem::path(QUORVEL_SOURCE_DIR) / "tests/tools/PropertiesEqual.java")};
    for (const char *name : {"log4j.properties", "logging.properties", "application.properties", "values.properties"}) {
        const std::string original = (fixtures / name).string();
        const CliResult json = runCli({"convert", "--to", "json", original});
        ASSERT_EQ(json.status, 0) << name << json.err;
        const CliResult written = runCli({"convert", "--from", "json", "--to", "properties"}, json.out);
        ASSERT_EQ(written.status, 0) << name << written.err;
        pairs.push_back(original);
        pairs.push_back(dir.write(std::string(name) + ".written", written.out));
    }
    const CliResult compared = runProgram(java, pairs);
    EXPECT_EQ(compared.out + compared.err, "");
    EXPECT_EQ(compared.status, 0);
}

} // namespace
} // namespace quorvel::testing
