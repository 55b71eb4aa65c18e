// Auto-fix takes the likely reading and lists it: each shape below is repaired to the document
// that was almost surely meant, with the repair that says it guessed, or refused (with its reason
// where it has one) when the likely readings give different documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/auto_fix.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

struct ReadingCase {
    std::string_view input;
    std::optional<std::string_view> expected; // compact JSON, or none when refused
    std::string_view listed;                  // a repair that must be listed, or the refusal's reason
};

void expectReadings(std::initializer_list<ReadingCase> cases)
{
    for (const auto &[input, expected, listed] : cases) {
        SCOPED_TRACE(input);
        const auto fixed = autoFixJsonOrReason(input, true);
        EXPECT_EQ(tryAutoFixJson(input).has_value(), fixed.has_value());
        if (!expected) {
            ASSERT_FALSE(fixed) << "repaired to " << fixed->json;
            EXPECT_EQ(fixed.error(), listed);
            continue;
        }
        ASSERT_TRUE(fixed) << fixed.error();
        EXPECT_EQ(fixed->json, prettyPrintJson(*expected));
        if (listed.empty())
            continue;
        const bool found = std::ranges::any_of(fixed->repairs, [&](const AutoFixRepair &r) { return r.what == listed; });
        EXPECT_TRUE(found) << "not listed: " << listed;
    }
}

constexpr std::string_view kMissingBrace =
    "a } is missing inside the document, and the places it could go give different documents";
constexpr std::string_view kMissingBracket =
    "a ] is missing inside the document, and the places it could go give different documents";

TEST(AutoFixLikelyReadings, TruncatedDocumentsAreClosedAtTheEnd)
{
    expectReadings({
        {R"({"a":{"b":2})", R"({"a":{"b":2}})", "Closed } at the end (the text looked cut off)"},
        {R"([{"i":1},{"i":2})", R"([{"i":1},{"i":2}])", "Closed ] at the end (the text looked cut off)"},
        {R"({"users": [{"name": "a"}, {"name": "b"})", R"({"users":[{"name":"a"},{"name":"b"}]})",
         "Closed } at the end (the text looked cut off)"},
        {R"({"a": {"b": {"c": 1}, "d": [1, 2])", R"({"a":{"b":{"c":1},"d":[1,2]}})", ""},
        {R"({"a":)", R"({"a":null})", "Added null for a missing value"},
        // With more than one container left open, a cut at the end is the likelier story.
        {R"([{"a": {"b": 1, "c": 2})", R"([{"a":{"b":1,"c":2}}])", ""},
        // One container left open, a closer missing inside: two places give two documents.
        {R"({"a": {"b": 1, "c": 2})", std::nullopt, kMissingBrace},
        {R"([[1, 2], [3, 4])", std::nullopt, kMissingBracket},
        {R"({"a": {"b": {"c": 1, "d": 2}})", std::nullopt, kMissingBrace},
        {R"([[, 1])", std::nullopt, kMissingBracket},
        // The same in the middle, where a closer of the other kind shows a closer went missing.
        {R"({"x": [[1], [2]})", R"({"x":[[1],[2]]})", "Added missing ]"},
        {R"({"x": [[1], [2, 3]})", std::nullopt, kMissingBracket},
    });
}

TEST(AutoFixLikelyReadings, StringifiedJsonIsUnescapedWhole)
{
    expectReadings({
        {R"({\"a\": \"x\"})", R"({"a":"x"})", "Unescaped the document"},
        {R"([\"x\"])", R"(["x"])", "Unescaped the document"},
        {R"(\"hello\")", R"("hello")", "Unescaped the document"},
        // A string that is JSON already stays one unless it holds a document as it stands.
        {R"("{\"a\": 1,}")", R"("{\"a\": 1,}")", ""},
        // Escaped twice over.
        {R"({\\\"a\\\": [1]})", R"({"a":[1]})", "Unescaped the document"},
        // Escapes that do not unescape cleanly are not read as words: no garbled keys.
        {R"({\"stringified\\": 1})", std::nullopt, ""},
    });
}

TEST(AutoFixLikelyReadings, WrappersWithCommentsAndBracketsAroundThem)
{
    expectReadings({
        {R"(/* generated */ callback_123({"a": 1}); // end)", R"({"a":1})", "Removed function call"},
        {"/* a */\n// b\ncb([1, 2]);\n/* c */", "[1,2]", "Removed comment"},
        {"// config\nconst data = {a: 1}; // done", R"({"a":1})", "Removed assignment"},
        {"[```json\n{\"a\": 1}\n```]", R"({"a":1})", "Removed code fence"},
        {"{ ```json\n[1, 2,]\n``` }", "[1,2]", "Removed code fence"},
    });
}

TEST(AutoFixLikelyReadings, ADocumentInProseOrAfterALogPrefixIsTaken)
{
    expectReadings({
        {R"(2024-01-01 INFO payload={"a": 1})", R"({"a":1})",
         R"(Removed text before the document: "2024-01-01 INFO payload=")"},
        {R"(Here is the data: {"a": 1} Let me know)", R"({"a":1})",
         R"(Removed text after the document: "Let me know")"},
        {R"(The result: {"a": 1})", R"({"a":1})", R"(Removed text before the document: "The result:")"},
        {R"([2024-01-01 10:00:00] INFO request {"id": 7, "ok": true})", R"({"id":7,"ok":true})", ""},
        // The document itself is repaired as any other.
        {R"(Here it is: {a: 1, "b": [1 2]} Thanks!)", R"({"a":1,"b":[1,2]})", "Added missing comma"},
        {R"(Data: {"a": 1, "b": 2)", R"({"a":1,"b":2})", "Closed } at the end (the text looked cut off)"},
        // A bare word or phrase, or prose with brackets only, is no document.
        {"hello", std::nullopt, ""},
        {"Let me know if [this] works", std::nullopt, ""},
    });
}

TEST(AutoFixLikelyReadings, ChangesInsideStringsAreListed)
{
    expectReadings({
        {"{\"a\": \"line1\nline2\"}", R"({"a":"line1\nline2"})", "Escaped line break in string"},
        {"[\"a\tb\"]", R"(["a\tb"])", "Escaped control character in string"},
        {R"(["C:\x"])", R"(["C:\\x"])", "Escaped backslash"},
        {R"(['\x41'])", R"(["A"])", "Replaced escape"},
        {"[\"a\\\nb\"]", R"(["ab"])", "Removed line continuation"},
    });
}

TEST(AutoFixLikelyReadings, AQuoteBeforeACloserOfTheTextStandsInsideTheString)
{
    expectReadings({
        {R"(["He is six feet (72") tall"])", R"(["He is six feet (72\") tall"])", "Escaped quote"},
        {R"({"s": "the list [1, 2"] more", "n": 1})", R"({"s":"the list [1, 2\"] more","n":1})", "Escaped quote"},
        // A closer that the string did not open ends it as before.
        {R"([["a"], "b"])", R"([["a"],"b"])", ""},
        {R"([["a ["], "b"])", R"([["a ["],"b"])", ""},
    });
}

TEST(AutoFixLikelyReadings, ValuesThatHoldCommasOrCommentMarkers)
{
    expectReadings({
        {R"(["https://example.com/,2])", R"(["https://example.com/,2"])", "Closed string"},
        {R"({"u": https://example.com//path, "n": 1})", R"({"u":"https://example.com//path","n":1})", "Quoted text"},
        {"{\"a\": \"one\" +\n  \"two\" +\n  \"three\", \"b\": 1}", R"({"a":"onetwothree","b":1})", "Joined strings"},
        {"[\"a\"\n+ 'b']", R"(["ab"])", "Joined strings"},
        // With a space after the comma, the comma may as well end the string.
        {R"(["abc, 2])", std::nullopt, ""},
    });
}

TEST(AutoFixLikelyReadings, IdentifiersThatLookLikeNumbersBecomeText)
{
    expectReadings({
        {"[2 0.0.1 2]", R"([2,"0.0.1",2])", "Quoted invalid number"},
        {R"({"version": 1.2.3-beta, "ip": 192.168.0.1})", R"({"version":"1.2.3-beta","ip":"192.168.0.1"})",
         "Quoted invalid number"},
        {"[123e4567-e89b-12d3-a456-426614174000, 550e8400-e29b-41d4-a716-446655440000]",
         R"(["123e4567-e89b-12d3-a456-426614174000","550e8400-e29b-41d4-a716-446655440000"])", "Quoted invalid number"},
        // Alone, it is no document.
        {"1.2.3", std::nullopt, ""},
    });
}

TEST(AutoFixLikelyReadings, DocumentsOnePerLineBecomeAnArray)
{
    expectReadings({
        {"{\"_id\": ObjectId(\"5f1d\"), \"n\": 1}\n{\"_id\": ObjectId(\"5f1e\"), \"n\": 2}\n",
         R"([{"_id":"5f1d","n":1},{"_id":"5f1e","n":2}])", "Read the documents, one per line, as an array"},
        {"{\"level\": \"info\"}\r\n{\"level\": \"warn\"}", R"([{"level":"info"},{"level":"warn"}])",
         "Read the documents, one per line, as an array"},
        {"1 2", "[1,2]", "Wrapped the values in an array"},
    });
}

} // namespace
} // namespace quorvel
