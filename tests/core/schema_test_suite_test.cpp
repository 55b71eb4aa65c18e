// The public JSON Schema test suite (tests/data/JSON-Schema-Test-Suite): every required test of
// the five drafts, and the optional format tests with format checks on. Its remotes are served
// from disk for http://localhost:1234/.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/schema/schema_validator.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvel;
using namespace quorvel::schema;

const fs::path kSuite = fs::path(QUORVEL_TESTDATA_DIR) / "JSON-Schema-Test-Suite";

// Binary mode hands the parser the bytes exactly as they are on disk. A file that cannot be opened
// yields an empty text here, not an exception.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::string> loadRemote(const std::string &uri)
{
    constexpr std::string_view kHost = "http://localhost:1234/";
    if (!uri.starts_with(kHost))
        return std::nullopt;
    // kHost ends in a slash, so what is left of the URI is a relative path. An operand starting
    // with a slash would replace the left side of the join rather than extend it.
    const fs::path path = kSuite / "remotes" / uri.substr(kHost.size());
    if (!fs::is_regular_file(path))
        return std::nullopt;
    return readFile(path);
}

// Runs every case of one file; returns the descriptions of those that went wrong.
std::vector<std::string> runFile(const fs::path &file, Draft draft, bool formats)
{
    std::vector<std::string> failures;
    const JsonValue groups = parseJson(readFile(file));
    for (const JsonValue &group : groups.asArray()) {
        const std::string groupName = group.asObject().find("description")->asString();
        SchemaOptions options;
        options.loader = loadRemote;
        options.defaultDraft = draft;
        options.formatAssertions = formats;
        std::shared_ptr<const CompiledSchema> schema;
        try {
            schema = compileSchema(prettyJson(*group.asObject().find("schema")), "http://localhost:1234/root.json",
                                   options);
        } catch (const SchemaLoadError &error) {
            // A schema that does not compile counts as one failure for its whole group. The
            // group's tests are skipped, since there is nothing to run them against, and the next
            // group still runs.
            failures.push_back(file.filename().string() + ": " + groupName + ": " + error.what());
            continue;
        }
        for (const JsonValue &test : group.asObject().find("tests")->asArray()) {
            const std::string text = prettyJson(*test.asObject().find("data"));
            const tree::JsonTree instance(text);
            const bool expected = test.asObject().find("valid")->asBool();
            const std::vector<SchemaError> errors = schema->validate(instance);
            // Both ways of asking must agree with the suite: validate by returning no errors
            // exactly when the data is valid, isValid by its bool. One wrong answer is enough for
            // a failure, and a case wrong in both is listed once.
            if (errors.empty() != expected || schema->isValid(instance) != expected)
                failures.push_back(file.filename().string() + ": " + groupName + ": " +
                                   test.asObject().find("description")->asString());
        }
    }
    return failures;
}

struct SuiteDraft {
    std::string_view folder;
    Draft draft;
};

constexpr SuiteDraft kDrafts[] = {{"draft4", Draft::draft4},
                                  {"draft6", Draft::draft6},
                                  {"draft7", Draft::draft7},
                                  {"draft2019-09", Draft::draft2019_09},
                                  {"draft2020-12", Draft::draft2020_12}};

TEST(SchemaTestSuite, EveryRequiredTestPasses)
{
    for (const auto &[folder, draft] : kDrafts) {
        std::vector<fs::path> files;
        for (const auto &entry : fs::directory_iterator(kSuite / "tests" / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        // Without this an empty folder would run no cases and still pass.
        ASSERT_FALSE(files.empty()) << folder;
        // Directory iteration has no specified order; sorting keeps the order of reported failures
        // the same between runs.
        std::ranges::sort(files);
        for (const fs::path &file : files)
            for (const std::string &failure : runFile(file, draft, false))
                ADD_FAILURE() << folder << "/" << failure;
    }
}

// The optional cases too, but for two files whose behaviour is deliberately left out: draft 4's
// "1.0 is not an integer" (every draft since says it is) and draft 7's content checks
// (contentEncoding and contentMediaType stay annotations, as later drafts make them).
TEST(SchemaTestSuite, OptionalTestsPass)
{
    for (const auto &[folder, draft] : kDrafts) {
        std::vector<fs::path> files;
        // The iterator does not descend, so subfolders such as format are passed over here; the
        // next test covers that one. The two names are left out under every draft's folder.
        for (const auto &entry : fs::directory_iterator(kSuite / "tests" / folder / "optional"))
            if (entry.is_regular_file() && entry.path().extension() == ".json" &&
                entry.path().filename() != "zeroTerminatedFloats.json" && entry.path().filename() != "content.json")
                files.push_back(entry.path());
        std::ranges::sort(files);
        for (const fs::path &file : files)
            for (const std::string &failure : runFile(file, draft, false))
                ADD_FAILURE() << folder << "/optional/" << failure;
    }
}

TEST(SchemaTestSuite, OptionalFormatTestsPassWithFormatChecks)
{
    constexpr std::string_view kFormats[] = {"date-time", "date", "time", "email", "hostname",
                                             "ipv4",      "ipv6", "uri",  "uuid",  "regex"};
    for (const auto &[folder, draft] : kDrafts) {
        for (const std::string_view format : kFormats) {
            const fs::path file = kSuite / "tests" / folder / "optional" / "format" / (std::string(format) + ".json");
            // Not every draft has a file for each format, so an absent one is skipped.
            if (!fs::exists(file))
                continue;
            for (const std::string &failure : runFile(file, draft, true))
                ADD_FAILURE() << folder << "/" << failure;
        }
    }
}

} // namespace
