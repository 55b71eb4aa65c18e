/*
 * Checks the two entry points that take raw JSON text. validateJson reports a problem as a
 * returned value holding message, byte offset, line and column, while prettyPrintJson throws a
 * JsonSyntaxError that carries the message and offset. Both measure positions from the start of
 * the trimmed text. The tests share no state and mostly walk tables of cases, streaming the input
 * so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/format_error.h"
#include "core/json/json_validation.h"

namespace quorvel {
namespace {

TEST(ValidateJson, BlankTextIsEmpty)
{
    const JsonValidationResult empty{false, "Input is empty", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(validateJson(""), empty);
    // A byte-order mark and a no-break space count as blank here, along with the ASCII white
    // space.
    EXPECT_EQ(validateJson(" \n\r\n\t \xEF\xBB\xBF\xC2\xA0"), empty);
}

TEST(ValidateJson, ValidTexts)
{
    const JsonValidationResult valid{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    for (const char *text : {"42", "\"text\"", "true", "null", " {\"a\": [1, 2]} \n", "\xEF\xBB\xBF[]"})
        EXPECT_EQ(validateJson(text), valid) << text;
}

TEST(ValidateJson, PositionsBelongToTheTrimmedText)
{
    const struct {
        std::string text;
        std::string error;
        std::size_t offset, line, column;
    } cases[] = {
        {"{\n  \"a\": 1,\n}", "Trailing commas are not allowed in JSON (Auto-fix removes them)", 12, 3, 1},
        {R"({"a": 1)", "Unexpected end of input", 7, 1, 8},
        {"[1, 2,, 3]", "Expected a value", 6, 1, 7},
        {"\n\n  [1,,]", "Expected a value", 3, 1, 4},
        {"[\r\n  x]", "Unexpected character", 5, 2, 3},
        {"[\n\"\xF0\x9F\x98\x80\" x]", "Expected , or ] after the element", 9, 2, 6}, // offsets in bytes
        {"[1,\n", "Unexpected end of input", 3, 1, 4},                                // the line feed is trimmed away
    };
    for (const auto &[text, error, offset, line, column] : cases) {
        const JsonValidationResult result = validateJson(text);
        EXPECT_FALSE(result.isValid) << text;
        EXPECT_EQ(result.error, error) << text;
        EXPECT_EQ(result.offset, offset) << text;
        EXPECT_EQ(result.line, line) << text;
        EXPECT_EQ(result.column, column) << text;
    }
}

TEST(PrettyPrintJson, CanonicalLayout)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"42", "42"},
        {"\"text\"", "\"text\""},
        {"true", "true"},
        {"null", "null"},
        {"  \n{\"a\":1,\"b\":[]}\n", "{\n  \"a\": 1,\n  \"b\": []\n}"},
        {R"({"a": 1, "a": 2})", "{\n  \"a\": 2\n}"},
        {"[1.0, 2.50, 1e2, 7]", "[\n  1.0,\n  2.5,\n  100.0,\n  7\n]"},
        {R"("\u0009\u0001")", R"("\t\u0001")"},
        {"[18446744073709551615]", "[\n  18446744073709551615\n]"},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(prettyPrintJson(text), expected) << text;
        // Formatting the expected text again must change nothing, so the layout is stable under
        // repeated runs.
        EXPECT_EQ(prettyPrintJson(expected), expected) << text;
    }
}

TEST(PrettyPrintJson, RaisesTheReadersError)
{
    try {
        (void)prettyPrintJson("  [1,]");
        FAIL() << "no error";
    } catch (const JsonSyntaxError &error) {
        EXPECT_EQ(error.message(), "Trailing commas are not allowed in JSON (Auto-fix removes them)");
        // The offset skips the two leading spaces: in "[1,]" the closing bracket is at 3.
        EXPECT_EQ(error.offset(), 3u);
    }
    EXPECT_THROW((void)prettyPrintJson("   "), JsonSyntaxError);
}

} // namespace
} // namespace quorvel
