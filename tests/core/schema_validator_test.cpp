// The validator's own promises beyond the public test suite: the messages and places of its
// errors, exact numbers, ECMA-262 patterns on RE2, and schemas that would loop or blow up.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/schema/ecma_regex.h"
#include "core/schema/schema_validator.h"

namespace {

using namespace quorvel;
using namespace quorvel::schema;

std::vector<SchemaError> errorsOf(std::string_view schemaText, std::string_view document, SchemaOptions options = {})
{
    const auto schema = compileSchema(schemaText, "file:///schemas/root.json", options);
    const tree::JsonTree tree(document);
    return schema->validate(tree);
}

TEST(SchemaValidator, ErrorsSayWhatWhereAndWhichKeyword)
{
    // Each row holds the schema, the document, the place in the document, the place in the schema
    // and the message. An empty place is the document's root. Places are JSON Pointers, so the
    // slash in the member name "a/b" is written ~1. An error behind a $ref is placed where the
    // keyword stands, "#/$defs/n/type", not along the path that led there.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>> cases = {
        {R"({"type": "integer"})", R"("3")", "", "#/type", "expected an integer, found the text \"3\""},
        {R"({"required": ["name"]})", "{}", "", "#/required", "missing required member \"name\""},
        {R"({"maximum": 3})", "5", "", "#/maximum", "5 is more than the maximum 3"},
        {R"({"minimum": 1.5})", "1", "", "#/minimum", "1 is less than the minimum 1.5"},
        {R"({"exclusiveMaximum": 3})", "3", "", "#/exclusiveMaximum", "3 is not less than the exclusive maximum 3"},
        {R"({"multipleOf": 0.01})", "0.125", "", "#/multipleOf", "0.125 is not a multiple of 0.01"},
        {R"({"properties": {"a/b": {"type": ["string", "null"]}}})", R"({"a/b": 1})", "/a~1b",
         "#/properties/a~1b/type", "expected a text or null, found the number 1"},
        {R"({"items": {"maxLength": 2}})", R"(["ab", "abc"])", "/1", "#/items/maxLength",
         "the text \"abc\" is longer than 2 characters"},
        {R"({"additionalProperties": false})", R"({"x": 1})", "/x", "#/additionalProperties",
         "member \"x\" is not allowed"},
        {R"({"enum": ["a", 1]})", "true", "", "#/enum", "expected one of \"a\", 1, found the value true"},
        {R"({"$defs": {"n": {"type": "null"}}, "properties": {"p": {"$ref": "#/$defs/n"}}})", R"({"p": 0})", "/p",
         "#/$defs/n/type", "expected null, found the number 0"},
        {R"({"uniqueItems": true})", "[1, 2, 1.0]", "", "#/uniqueItems", "items 0 and 2 are equal"},
        {R"({"dependentRequired": {"a": ["b"]}})", R"({"a": 1})", "", "#/dependentRequired/a",
         "member \"a\" requires member \"b\""},
    };
    for (const auto &[schema, document, instance, keyword, message] : cases) {
        const auto errors = errorsOf(schema, document);
        // Fatal, because the lines below read errors[0], which an empty result does not have.
        ASSERT_EQ(errors.size(), 1u) << schema << " " << document;
        EXPECT_EQ(errors[0].instanceLocation, instance) << schema;
        EXPECT_EQ(errors[0].keywordLocation, keyword) << schema;
        EXPECT_EQ(errors[0].message, message) << schema;
    }
}

// Several rows would come out wrong in doubles: 18446744073709551615 and 18446744073709551616
// round to the same double, so the maximum would seem to be met. 0.0075 is exactly 75 times
// 0.0001, though neither has an exact binary form. 1.5e300 has no fractional part and so counts as
// an integer.
TEST(SchemaValidator, NumbersAreExact)
{
    // Equal as JSON values whatever their spelling; multipleOf without rounding.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {R"({"const": 1})", "1.0", true},
        {R"({"enum": [100]})", "1e2", true},
        {R"({"const": 12345678901234567890123})", "12345678901234567890123.0", true},
        {R"({"const": 12345678901234567890123})", "12345678901234567890124", false},
        {R"({"multipleOf": 0.0001})", "0.0075", true},
        {R"({"multipleOf": 0.1})", "0.30000000000000004", false},
        {R"({"multipleOf": 3})", "123456789012345678901234567890", true},
        {R"({"multipleOf": 11})", "123456789012345678901234567890", false},
        {R"({"multipleOf": 123456789012345678901})", "246913578024691357802", true},
        {R"({"maximum": 18446744073709551615})", "18446744073709551616", false},
        {R"({"type": "integer"})", "1.5e300", true},
    };
    for (const auto &[schema, document, valid] : cases)
        EXPECT_EQ(errorsOf(schema, document).empty(), valid) << schema << " " << document;
}

TEST(SchemaValidator, PatternsMeanWhatEcmaScriptMeans)
{
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"^\\s$", "\u00a0", true},   // no-break space is white space
        {"^\\s$", "\u2028", true},   // so is the line separator
        {"^\\d$", "\u0663", false},  // digits are ASCII only
        {"^\\w$", "\u00e9", false},  // word characters too
        {"^.$", "\n", false},        // "." stops at line terminators
        {"^.$", "\U0001F600", true}, // and takes a whole code point
        {"^\\u00e9$", "\u00e9", true},
        {"^\\p{Letter}+$", "\u00e9t\u00e9", true},
        {"^[^]$", "\n", true},
        {"^\\cJ$", "\n", true},
        {"^[\\s\\d]+$", "1 2\t3", true},
        {"^a$", "a\n", false}, // "$" is the end of the text
    };
    for (const auto &[pattern, text, matches] : cases) {
        const auto regex = EcmaRegex::compile(pattern);
        // The message after the macro is evaluated only when the check fails, so error() is read
        // only when there is an error.
        ASSERT_TRUE(regex) << pattern << ": " << regex.error();
        EXPECT_EQ((*regex)->search(text), matches) << pattern;
    }
    // Back references and lookaround have no counterpart in RE2. Compiling must refuse them with a
    // message that says so, rather than return a regex that matches something else.
    for (const std::string pattern : {"(a)\\1", "a(?=b)", "(?<!x)y", "\\k<n>"}) {
        const auto regex = EcmaRegex::compile(pattern);
        ASSERT_FALSE(regex) << pattern;
        EXPECT_NE(regex.error().find("not supported"), std::string::npos) << regex.error();
    }
}

TEST(SchemaValidator, LoopingAndExplosiveSchemasStop)
{
    // A reference to itself that never reaches a value, and one that doubles at every level.
    const auto loop = errorsOf(R"({"$ref": "#"})", "1");
    // "#" leads back to the root schema for the same value, so no step makes progress. The result
    // is one error that says so, not an exception or a hang.
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_EQ(loop[0].message, "validation stopped: the schema refers to itself without end");
    // Leaves the $defs object open; the loop adds members to it and the text after the loop closes
    // it.
    std::string explosive = R"({"$defs": {"d0": {"type": "integer"})";
    // Each level refers twice to the one below: d1 reaches d0 twice, d2 four times, d60 2^60
    // times. The chain has an end, so this is not the endless reference above, and only a limit on
    // steps stops it.
    for (int i = 1; i <= 60; ++i)
        explosive += ", \"d" + std::to_string(i) + "\": {\"allOf\": [{\"$ref\": \"#/$defs/d" + std::to_string(i - 1) +
                     "\"}, {\"$ref\": \"#/$defs/d" + std::to_string(i - 1) + "\"}]}";
    explosive += R"(}, "$ref": "#/$defs/d60"})";
    const auto exploded = errorsOf(explosive, "1");
    // The document 1 satisfies d0, so the stop itself is the only error there can be.
    ASSERT_EQ(exploded.size(), 1u);
    EXPECT_EQ(exploded[0].message, "validation stopped: the schema takes too many steps for this document");
    // A deep document against a recursive schema stays within the stack.
    const std::string deep = std::string(999, '[') + std::string(999, ']');
    // Here each "#" is applied to an item one level further down, so the recursion ends at the
    // innermost array, which is empty. All 999 levels are arrays, so no error is expected.
    EXPECT_TRUE(errorsOf(R"({"items": {"$ref": "#"}, "type": "array"})", deep).empty());
}

TEST(SchemaValidator, BrokenSchemasAreTheSchemasFault)
{
    // The second text is only a part of the expected message. "other.json" fails because no loader
    // is passed. In the last row true has the right type for draft 4, but that draft's meta-schema
    // also requires minimum beside exclusiveMinimum.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "the schema is not valid JSON"},
        {R"({"type": 5})", "the schema is not valid at #/type"},
        {R"({"$ref": "other.json"})", "the reference \"other.json\" cannot be resolved"},
        {R"({"properties": {"a": {"minItems": "2"}}})", "the schema is not valid at #/properties/a/minItems"},
        {R"({"$schema": "http://json-schema.org/draft-04/schema#", "exclusiveMinimum": true})",
         "does not match its meta-schema"},
    };
    for (const auto &[schema, message] : cases) {
        try {
            (void)compileSchema(schema, "file:///schemas/root.json");
            // Reached only if the broken schema compiled.
            ADD_FAILURE() << schema;
        } catch (const SchemaLoadError &error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(SchemaValidator, TheLoaderResolvesRelativeReferences)
{
    SchemaOptions options;
    std::vector<std::string> asked;
    options.loader = [&asked](const std::string &uri) -> std::optional<std::string> {
        // Recorded before the URI is looked at, so a request for anything unexpected shows up in
        // the final comparison too.
        asked.push_back(uri);
        if (uri == "file:///schemas/defs/name.json")
            return R"({"type": "string"})";
        return std::nullopt;
    };
    // errorsOf takes the options by value, but the copied loader still refers to this test's
    // asked.
    const auto errors = errorsOf(R"({"properties": {"n": {"$ref": "defs/name.json"}}})", R"({"n": 1})", options);
    ASSERT_EQ(errors.size(), 1u);
    // An error in a loaded document carries that document's full URI; one in the root schema has
    // only the fragment, as in the tests above.
    EXPECT_EQ(errors[0].keywordLocation, "file:///schemas/defs/name.json#/type");
    // Equality with a one-element list also proves that the loader was asked exactly once.
    EXPECT_EQ(asked, std::vector<std::string>{"file:///schemas/defs/name.json"});
}

} // namespace
