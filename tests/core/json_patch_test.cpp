/*
 * Applies JSON Patch texts to parsed documents and checks the changed value or the error. Document
 * text goes through parseJson, patch text through readJsonPatch, and applyPatch then changes the
 * value in place, so a new document is parsed for each patch. Some tests replay the records of
 * data files, where a failure is caught as FormatError; others have their cases written out here
 * and look into PatchError for message, reason and operation index. Pointer tokens are checked on
 * their own, without a patch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/diff/data_equality.h"
#include "core/diff/json_patch.h"
#include "core/json/json_pointer.h"
#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/tree/json_tree.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using diff::applyPatch;
using diff::PatchError;
using diff::readJsonPatch;

// A file that cannot be opened comes back as an empty string, not as an error, so the caller has
// to check for that.
std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each record of a suite file: the patch is read from its own text, so that an operation that
// names a member twice is seen (a JSON value keeps only the last).
void runSuiteFile(const std::string &name)
{
    const fs::path path = fs::path(QUORVEL_TESTDATA_DIR) / "json-patch-tests" / name;
    const std::string text = readBytes(path);
    // ASSERT returns from this function only, which is enough because the tests calling it do
    // nothing afterwards.
    ASSERT_FALSE(text.empty()) << "the JSON Patch suite is missing at " << path;
    const tree::JsonTree tree(text);
    std::size_t run = 0;
    for (const auto record : tree.children(tree::JsonTree::kRoot)) {
        // Declared inside the loop so that nothing carries over from the record before. The views
        // are filled from the tree, which therefore lives outside the loop.
        std::optional<std::string_view> doc, patch, expected, comment;
        // Set by the mere presence of the member; the reason written in it is not compared.
        bool error = false;
        bool disabled = false;
        for (const auto member : tree.children(record)) {
            const std::string key = tree.key(member);
            if (key == "doc")
                doc = tree.text(member);
            else if (key == "patch")
                patch = tree.text(member);
            else if (key == "expected")
                expected = tree.text(member);
            else if (key == "error")
                error = true;
            else if (key == "comment")
                comment = tree.text(member);
            else if (key == "disabled")
                disabled = tree.text(member) == "true";
        }
        // Skipped before the count. A document that is null still runs, since its text "null"
        // fills the optional.
        if (disabled || !doc || !patch)
            continue;
        ++run;
        const std::string label = name + " record " + std::to_string(tree.row(record)) + " " +
                                  std::string(comment.value_or(""));
        // Parsed outside the try: a FormatError from the document itself must not pass for the
        // error a record expects.
        JsonValue document = parseJson(*doc);
        try {
            // Reading is inside the try as well, so a patch refused while being read counts as an
            // expected error just like one that fails when applied.
            applyPatch(document, readJsonPatch(*patch));
            EXPECT_FALSE(error) << label << ": applied, but an error was expected";
            if (expected) {
                EXPECT_TRUE(diff::sameData(document, parseJson(*expected)))
                    << label << ": got " << prettyJson(document);
            }
        } catch (const FormatError &failure) {
            EXPECT_TRUE(error) << label << ": " << failure.what();
        }
    }
    // Without a minimum, a file whose records were all skipped would pass with nothing tested.
    EXPECT_GT(run, 10u);
}

TEST(JsonPatchSuite, TestsFile)
{
    runSuiteFile("tests.json");
}

TEST(JsonPatchSuite, SpecTestsFile)
{
    runSuiteFile("spec_tests.json");
}

TEST(JsonPointer, ReadsTokensWithEscapes)
{
    // The empty pointer has no tokens, while "/" has one token that is the empty string.
    EXPECT_EQ(parseJsonPointer(""), std::vector<std::string>{});
    EXPECT_EQ(parseJsonPointer("/"), std::vector<std::string>{""});
    // In "~01" the "~0" gives "~" and the 1 stays a plain digit. Replacing "~0" first and "~1" in
    // a second pass would wrongly end at "/".
    EXPECT_EQ(parseJsonPointer("/a~1b/~0/~01"), (std::vector<std::string>{"a/b", "~", "~1"}));
    EXPECT_EQ(parseJsonPointer("a"), std::nullopt);
    EXPECT_EQ(parseJsonPointer("/a~2"), std::nullopt);
    EXPECT_EQ(parseJsonPointer("/a~"), std::nullopt);
    std::string pointer;
    // Appending writes the leading "/" itself, and escapes the one inside the token as "~1".
    appendPointerToken(pointer, "a/~b");
    EXPECT_EQ(pointer, "/a~1~0b");
    // "-" is no index here, so code that adds at the end of an array has to handle it separately.
    // The long row of nines does not fit 64 bits and must not wrap round.
    for (const auto &[token, index] : std::vector<std::pair<std::string, std::optional<std::size_t>>>{
             {"0", 0}, {"12", 12}, {"01", std::nullopt}, {"-", std::nullopt}, {"+1", std::nullopt},
             {"1e2", std::nullopt}, {"", std::nullopt}, {"99999999999999999999999", std::nullopt}})
        EXPECT_EQ(arrayIndexOf(token), index) << token;
}

// Every failure names the operation, its op and path, and why, in one line.
TEST(JsonPatch, FailuresSayWhichOperationAndWhy)
{
    const std::string document = R"({"a": {"b": [1, 2]}, "s": "x"})";
    // Operations count from 0: in the first case the test at 0 holds and the remove at 1 fails. A
    // "?" stands for an op or path that is missing or not a string.
    const std::pair<std::string, std::string> cases[] = {
        {R"([{"op": "test", "path": "/s", "value": "x"}, {"op": "remove", "path": "/a/c"}])",
         R"(operation 1 (remove at /a/c): no value at "/a/c")"},
        {R"([{"op": "add", "path": "/a/b/3", "value": 0}])",
         R"(operation 0 (add at /a/b/3): index 3 is out of range: the array at "/a/b" has 2 elements)"},
        {R"([{"op": "replace", "path": "/a/b/01", "value": 0}])",
         R"(operation 0 (replace at /a/b/01): "01" is not an array index (at "/a/b"))"},
        {R"([{"op": "remove", "path": "/a/b/-"}])",
         R"(operation 0 (remove at /a/b/-): "-" is not an array index (at "/a/b"))"},
        {R"([{"op": "add", "path": "/s/t", "value": 0}])",
         R"(operation 0 (add at /s/t): cannot add into "/s": it is a string)"},
        {R"([{"op": "replace", "path": "/s/t/u", "value": 0}])",
         R"(operation 0 (replace at /s/t/u): no value at "/s/t": "/s" is a string)"},
        {R"([{"op": "test", "path": "/a/b", "value": [1, 3]}])",
         R"(operation 0 (test at /a/b): test failed: the value differs)"},
        {R"([{"op": "move", "from": "/a", "path": "/a/b/0"}])",
         R"(operation 0 (move at /a/b/0): a value cannot be moved into itself (from "/a"))"},
        {R"([{"op": "copy", "from": "/nothing", "path": "/x"}])",
         R"(operation 0 (copy at /x): no value at "/nothing")"},
        {R"([{"op": "add", "path": "a", "value": 1}])",
         R"(operation 0 (add at a): a JSON Pointer starts with "/")"},
        {R"([{"op": "add", "path": "/a~2", "value": 1}])",
         R"(operation 0 (add at /a~2): "~" in a JSON Pointer must be followed by 0 or 1)"},
        {R"([{"op": "remove", "path": ""}])", R"(operation 0 (remove at ): the whole document cannot be removed)"},
        {R"([{"op": "spam", "path": "/a"}])",
         R"(operation 0 (spam at /a): unknown op "spam" (add, remove, replace, move, copy or test))"},
        {R"([{"path": "/a"}])", R"(operation 0 (? at /a): "op" is missing)"},
        {R"([{"op": "add", "path": null, "value": 1}])", R"(operation 0 (add at ?): "path" must be a string, not null)"},
        {R"([{"op": "add", "path": "/x"}])", R"(operation 0 (add at /x): "value" is missing)"},
        {R"([{"op": "move", "path": "/x"}])", R"(operation 0 (move at /x): "from" is missing)"},
        {R"([{"op": "add", "path": "/x", "value": 1, "op": "remove"}])", R"(operation 0 (remove at /x): "op" is given twice)"},
        {R"([1])", R"(operation 0 (? at ?): an operation is an object, not a number)"},
    };
    for (const auto &[patch, message] : cases) {
        // Parsed again for each case, as operations before the failing one may already have
        // changed the value.
        JsonValue value = parseJson(document);
        try {
            applyPatch(value, readJsonPatch(patch));
            ADD_FAILURE() << patch << " applied";
        } catch (const PatchError &error) {
            EXPECT_EQ(error.message(), message) << patch;
        }
    }
    EXPECT_THROW((void)readJsonPatch(R"({"op": "add"})"), FormatError);
}

// Copies of the document into itself would double it at every operation; a value added deep
// inside would nest it deeper than any reader accepts.
TEST(JsonPatch, RefusesResultsTooLargeOrTooDeep)
{
    std::string copies = "[";
    // Each copy appends the whole array to itself, so n copies of the eight numbers make 8 * 2^n:
    // 16 after one, 32 after two.
    for (int i = 0; i < 40; ++i)
        copies += std::string(i ? "," : "") + R"({"op": "copy", "from": "", "path": "/-"})";
    copies += "]";
    JsonValue document = parseJson("[1, 2, 3, 4, 5, 6, 7, 8]");
    try {
        applyPatch(document, readJsonPatch(copies));
        ADD_FAILURE() << "forty copies applied";
    } catch (const PatchError &error) {
        EXPECT_EQ(error.reason(), "the copies would make the document too large");
        // An index above 10 means that at least eleven copies went through, so the limit must
        // leave room for 8 * 2^11 = 16384 numbers.
        EXPECT_GT(error.index(), 10u);
    }

    // 997 levels in the value (the patch itself nests two more), ten in the path.
    const std::string deep = std::string(997, '[') + std::string(997, ']');
    // The ten tokens lead to index 0 of the innermost of ten arrays, so the result would have 10 +
    // 997 = 1007 levels.
    JsonValue nested = parseJson(std::string(10, '[') + std::string(10, ']'));
    try {
        applyPatch(nested, readJsonPatch(R"([{"op": "add", "path": "/0/0/0/0/0/0/0/0/0/0", "value": )" + deep + "}]"));
        ADD_FAILURE() << "nested too deep";
    } catch (const PatchError &error) {
        EXPECT_EQ(error.reason(), "the result would nest deeper than 1000 levels");
    }
    // The same value one level down makes 998 levels and must be accepted; a throw here fails the
    // test.
    JsonValue fits = parseJson(R"({"a": 1})");
    applyPatch(fits, readJsonPatch(R"([{"op": "add", "path": "/b", "value": )" + deep + "}]"));
}

TEST(JsonPatch, AppliesEveryOperation)
{
    // Array "a" goes from [1, 2] to [1, 2, 3], [0, 1, 2, 3] and [0, 2, 3]. The move empties "e"
    // but leaves "d" whole, so the copy must be independent. The test operation holds although
    // member order and the form of 1.0 differ, and moving "/a" onto itself changes nothing.
    JsonValue document = parseJson(R"({"a": [1, 2], "b": {"c": 1.0}, "d": "x"})");
    applyPatch(document, readJsonPatch(R"([
        {"op": "add", "path": "/a/-", "value": 3},
        {"op": "add", "path": "/a/0", "value": 0},
        {"op": "remove", "path": "/a/1"},
        {"op": "replace", "path": "/d", "value": {"~/": true}},
        {"op": "copy", "from": "/d", "path": "/e"},
        {"op": "move", "from": "/e/~0~1", "path": "/b/m"},
        {"op": "test", "path": "/b", "value": {"m": true, "c": 1}},
        {"op": "move", "from": "/a", "path": "/a"}
    ])"));
    // Compared as printed text, so 1.0 must still print as 1.0 after the test operation matched it
    // with 1.
    EXPECT_EQ(prettyJson(document), prettyJson(parseJson(R"({"a": [0, 2, 3], "b": {"c": 1.0, "m": true},
        "d": {"~/": true}, "e": {}})")));
}

} // namespace
} // namespace quorvel
