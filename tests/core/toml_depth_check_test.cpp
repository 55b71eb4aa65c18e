/*
 * Checks the scan that finds where TOML text nests past a limit, before the TOML library parses
 * it. A table of small documents pins the exact offset reported. The conformance documents then
 * show that the scan does not overcount, by comparing it with the depth of the value actually
 * read. The last test goes through the public readers and checks the message and the limit of 1000
 * levels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/format_error.h"
#include "core/formats/toml_depth_check.h"
#include "core/formats/toml_format.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Counts the steps from the root to the deepest value. A scalar or an empty container adds
// nothing, so {"a": [1]} is 2 levels deep and {"a": []} is 1.
std::size_t depthOf(const JsonValue &value)
{
    std::size_t deepest = 0;
    if (value.isArray()) {
        for (const JsonValue &element : value.asArray())
            deepest = std::max(deepest, depthOf(element) + 1);
    } else if (value.isObject()) {
        for (const auto &[key, member] : value.asObject())
            deepest = std::max(deepest, depthOf(member) + 1);
    }
    return deepest;
}

TEST(TomlDepthCheck, FindsTheFirstPlacePastTheLimit)
{
    // Stands for no fault found, so that the table can hold plain offsets instead of optionals.
    constexpr std::size_t kNone = std::string_view::npos;
    // The offset is that of the first key part or value on level 4. In a.b.c.d = 1 that is d at 6.
    // Headers count towards the keys below them: under [a.b], the e of d.e is level 4. An element
    // of an array of tables is a level too, so c under [[a.b]] is already too deep.
    const struct {
        std::string_view toml;
        std::size_t offset; // of the fault with a limit of 3 levels
    } cases[] = {
        {"a.b.c = 1", kNone},
        {"a.b.c.d = 1", 6},
        {"a . b . c . d = 1", 12},
        {"[a.b]\nc = 1\nd.e = 2", 14},
        {"[a.b.c.d]", 7},
        {"[[a.b]]\nc = 1", 8},
        {"[[a.b]]\n", kNone},
        {"x = [[1]]", kNone},
        {"x = [[[1]]]", 7},
        {"x = [[[]]]", kNone},
        {"x = [\n  [ # [[[[\n    [1],\n  ],\n]", 22},
        {"x = {a = {b = 1}}", kNone},
        {"x = {a = {b.c = 1}}", 12},
        {"x = [{a.b = 1}]", 8},
        // Strings and comments hide what looks like structure.
        {"'a.b.c.d' = 1", kNone},
        {"\"a.\\\"b.c\\\".d\" = 1", kNone},
        {"s = \"[[[[\"", kNone},
        {"s = \"\"\"\n[a.b.c.d]\n\\\"\"\"\" \"\"\"\"", kNone},
        {"s = '''x''''' # [a.b.c.d]\nt = '[[[['", kNone},
        {"# a.b.c.d = 1\n  # [a.b.c.d]", kNone},
        // Text that is not TOML is passed over, never misread as deeper than it is.
        {"a.b = [1 2 3]\n{{{{", kNone},
        {"= = =\n[a.b.c.d]", 13},
    };
    for (const auto &[toml, offset] : cases) {
        const auto found = formats::firstTooDeepInToml(toml, 3);
        EXPECT_EQ(found.value_or(kNone), offset) << toml;
    }
}

TEST(TomlDepthCheck, NeverCountsDeeperThanTheDocumentIs)
{
    const fs::path root = fs::path(QUORVEL_TESTDATA_DIR) / "toml-test" / "tests";
    if (!fs::exists(root / "files-toml-1.0.0"))
        GTEST_SKIP() << "no toml-test under " << root;
    std::ifstream list(root / "files-toml-1.0.0");
    int checked = 0;
    for (std::string name; std::getline(list, name);) {
        if (!name.starts_with("valid/") || !name.ends_with(".toml"))
            continue;
        std::ifstream in(root / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The true depth serves as the limit, the tightest one the document still meets, so an
        // overcount by a single level is reported.
        const std::size_t depth = depthOf(readToml(text.str()));
        EXPECT_FALSE(formats::firstTooDeepInToml(text.str(), depth)) << name << " is " << depth << " levels deep";
        ++checked;
    }
    // Guards against passing with an empty or unreadable list.
    EXPECT_GT(checked, 150);
}

// Some 50,000 levels in one key or header overflowed the stack inside the TOML library.
TEST(TomlDepthCheck, DeepKeysAndHeadersAreRefusedBeforeTheLibraryReadsThem)
{
    // Builds a dotted key of the given number of parts, 2 * levels - 1 characters long. Part 1001
    // starts at offset 2000, hence column 2001 in the first case.
    const auto key = [](std::size_t levels) {
        std::string text = "a";
        for (std::size_t i = 1; i < levels; ++i)
            text += ".a";
        return text;
    };
    const struct {
        std::string toml;
        std::string error;
    } cases[] = {
        {key(50'000) + " = 1\n", "Invalid TOML: nesting deeper than 1000 levels at line 1, column 2001"},
        {"[" + key(50'000) + "]\nx = 1\n", "Invalid TOML: nesting deeper than 1000 levels at line 1, column 2002"},
        {"t = {" + key(50'000) + " = 1}", "Invalid TOML: nesting deeper than 1000 levels at line 1, column 2004"},
        {"[" + key(999) + "]\nx.y = 1\n", "Invalid TOML: nesting deeper than 1000 levels at line 2, column 3"},
        // Arrays of tables add a level the scan cannot see; the reader still counts it.
        {"[[a]]\n[" + key(999) + "]\nx = 1\n", "Invalid TOML: nesting deeper than 1000 levels"},
    };
    for (const auto &[toml, error] : cases) {
        try {
            (void)tomlToJson(toml);
            // Cuts the text short, since some of these documents are about 100,000 characters
            // long.
            ADD_FAILURE() << toml.substr(0, 40) << " was read";
        } catch (const FormatError &fault) {
            EXPECT_EQ(fault.message(), error);
        }
    }
    // Exactly 1000 levels must still be read, in one key or split between a header and the key
    // below it.
    EXPECT_NO_THROW((void)readToml(key(1000) + " = 1"));
    EXPECT_NO_THROW((void)readToml("[" + key(999) + "]\nx = 1"));
}

} // namespace
} // namespace quorvel
