/*
 * Runs the YAML reader over a folder tree of conformance cases and checks each result against the
 * files beside its in.yaml. The case folders are collected and sorted first, then each text is
 * read once, and the outcome, a value or an error message, is judged by the first rule that fits:
 * must fail, repeated key, several documents, no document, or equal to in.json.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/format_error.h"
#include "core/formats/yaml_format.h"
#include "core/json/json_reader.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Numbers compare by value (the suite writes 1000 where the document has 1e3) and members
// regardless of order (a few expected files list them in another order than the document).
bool sameJson(const JsonValue &a, const JsonValue &b)
{
    // Must come before the kind check, so that an integer and a floating-point number of equal
    // value match even if their kinds differ.
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    if (a.kind() != b.kind())
        return false;
    if (a.isArray()) {
        const JsonArray &x = a.asArray();
        const JsonArray &y = b.asArray();
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sameJson);
    }
    if (a.isObject()) {
        const JsonObject &x = a.asObject();
        const JsonObject &y = b.asObject();
        // Equal sizes plus a match for each member of x make the objects equal when names are
        // unique, so one direction of lookup is enough.
        return x.size() == y.size() && std::all_of(x.begin(), x.end(), [&y](const JsonMember &member) {
                   const JsonValue *other = y.find(member.key);
                   return other && sameJson(member.value, *other);
               });
    }
    return a == b;
}

int documentCount(const fs::path &events)
{
    std::istringstream lines(readFile(events));
    int count = 0;
    // Each line starting with "+DOC" adds one; a stream without such a line gives 0.
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with("+DOC");
    return count;
}

// Every case folder (with or without numbered sub-cases) of the public YAML test suite.
std::vector<fs::path> caseFolders(const fs::path &root)
{
    std::vector<fs::path> folders;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().filename() == "in.yaml")
            folders.push_back(entry.path().parent_path());
    }
    // Directory iteration has no specified order; sorting keeps failures in the same order from
    // run to run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

TEST(YamlTestSuite, RejectsEveryInvalidCaseAndReadsEveryValidOne)
{
    const fs::path root = fs::path(QUORVEL_TESTDATA_DIR) / "yaml-test-suite";
    ASSERT_TRUE(fs::exists(root)) << "the YAML conformance suite is missing under " << root;
    // Valid YAML with a repeated key in one mapping, which the program refuses on purpose.
    const std::set<std::string> repeatedKeys = {"2JQS", "X38W"};

    int invalid = 0;
    int valid = 0;
    for (const fs::path &folder : caseFolders(root)) {
        const std::string id = fs::relative(folder, root).string();
        const std::string yaml = readFile(folder / "in.yaml");
        const bool mustFail = fs::exists(folder / "error");
        // Without an event file the case is taken to hold one document, which sends it on to the
        // in.json comparison.
        const int documents = fs::exists(folder / "test.event") ? documentCount(folder / "test.event") : 1;
        // Stays empty when readYaml throws, so below either this holds a value or error holds the
        // message.
        std::optional<JsonValue> read;
        std::string error;
        try {
            read = readYaml(yaml);
        } catch (const FormatError &fault) {
            error = fault.message();
        }
        // The order of the branches matters: a stream of several documents has to be refused here,
        // so it must not reach the in.json comparison.
        if (mustFail) {
            ++invalid;
            EXPECT_FALSE(read.has_value()) << id << " must be rejected";
            EXPECT_TRUE(error.starts_with("Invalid YAML: ")) << id << ": " << error;
        } else if (repeatedKeys.contains(id)) {
            EXPECT_TRUE(error.starts_with("Invalid YAML: repeated key")) << id << ": " << error;
        } else if (documents > 1) {
            EXPECT_TRUE(error.starts_with("Invalid YAML: more than one document")) << id << ": " << error;
        } else if (documents == 0) {
            EXPECT_TRUE(read.has_value() && read->isNull()) << id << ": " << error;
        } else if (fs::exists(folder / "in.json")) {
            ++valid;
            const JsonValue expected = parseJson(readFile(folder / "in.json"));
            EXPECT_TRUE(read.has_value() && sameJson(*read, expected)) << id << ": " << error;
        }
    }
    // With an empty or cut-down suite folder the loop would check little or nothing and still
    // pass; these minimums make that fail.
    EXPECT_GT(invalid, 50);
    EXPECT_GT(valid, 150);
}

} // namespace
} // namespace quorvel
