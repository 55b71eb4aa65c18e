/*
 * Pins down what the JSON reader accepts, what it refuses and how it reports a refusal. Most cases
 * pass through failureOf, which gives the same text to parseJson and checkJsonSyntax and demands
 * the same verdict, message and offset from both. The tables then hold that result against the
 * expected one, while accepted texts are also printed to show the value that was read. The
 * remaining tests fix which kind a number gets and how deep nesting may go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/limits.h"

namespace quorvel {
namespace {

// The offset stays optional as the error gives it. An error without one compares unequal to any
// expected number, so the case fails.
struct Failure {
    std::string message;
    std::optional<std::size_t> offset;
};

// Returns nothing for accepted text. Only JsonSyntaxError counts as a refusal; any other exception
// leaves the function and fails the test that called it.
std::optional<Failure> failureOf(std::string_view text)
{
    try {
        (void)parseJson(text);
    } catch (const JsonSyntaxError &error) {
        // The value-free check must agree with the reader exactly.
        try {
            checkJsonSyntax(text);
            ADD_FAILURE() << "checkJsonSyntax accepted " << text;
        } catch (const JsonSyntaxError &checkError) {
            // EXPECT is used because ASSERT returns without a value and does not compile in a
            // function that returns one.
            EXPECT_EQ(checkError.message(), error.message()) << text;
            EXPECT_EQ(checkError.offset(), error.offset()) << text;
        }
        return Failure{error.message(), error.offset()};
    }
    EXPECT_NO_THROW(checkJsonSyntax(text)) << text;
    return std::nullopt;
}

// Digits are scanned sixteen at a time: runs of every length up to past two blocks end at the
// right byte, whether the text ends there or a byte just outside '0'..'9' follows.
TEST(JsonReader, DigitRunsEndWhereTheyEnd)
{
    for (std::size_t length = 1; length <= 40; ++length) {
        // A leading 1 keeps the number valid, as a 0 followed by more digits would be refused.
        const std::string digits = "1" + std::string(length - 1, '9');
        EXPECT_FALSE(failureOf(digits)) << length;
        // The same run now ends at a decimal point. The exponent is cut to two digits, at most 19,
        // so that even forty digits stay within the range of a double.
        EXPECT_FALSE(failureOf("[" + digits + ".5e" + digits.substr(0, 2) + "]")) << length;
        // '/' and ':' are the neighbours of '0' and '9' in ASCII, where a range check that is off
        // by one would let them pass. '\x80' has the top bit set, which matters if bytes are
        // compared as signed.
        for (const char after : {'/', ':', 'x', '\x80'}) {
            const auto failure = failureOf("[" + digits + after + "]");
            ASSERT_TRUE(failure) << length << after;
            // The bracket takes byte 0 and the digits bytes 1 to length, so the fault lies at
            // length + 1: in "[1/]" it is byte 2.
            EXPECT_EQ(failure->offset, length + 1) << length << after;
        }
    }
}

TEST(JsonReader, RejectsWithMessageAndByteOffset)
{
    // Offsets count bytes from 0. Text that ends too early is told at its end, so "[1,2" would
    // give 4, but an unclosed string is told at its opening mark and a number too large at its
    // first byte. The texts are std::string with an explicit length where needed, so that a zero
    // byte inside one does not cut it short.
    const struct {
        std::string text;
        std::string message;
        std::size_t offset;
    } cases[] = {
        {"", "Unexpected end of input", 0},
        {"   ", "Unexpected end of input", 3},
        {"{", "Unexpected end of input", 1},
        {R"({"a": 1)", "Unexpected end of input", 7},
        {"[1,]", "Trailing commas are not allowed in JSON (Auto-fix removes them)", 3},
        {"{\"a\":1,}", "Trailing commas are not allowed in JSON (Auto-fix removes them)", 7},
        {"{\"a\":}", "Expected a value", 5},
        {"[1 2]", "Expected , or ] after the element", 3},
        {R"({"a" 1})", "Expected : after the member name", 5},
        {R"({"a":1 "b":2})", "Expected , or } after the member", 7},
        {"{a:1}", "Expected a member name in double quotes", 1},
        {"{'a':1}", "Single quotes are not allowed in JSON: texts and member names take double quotes", 1},
        {"{\"a\":'x'}", "Single quotes are not allowed in JSON: texts and member names take double quotes", 5},
        {"{\"a\": 1 // note\n}", "Comments are not allowed in JSON (Auto-fix removes them)", 8},
        {"[1, /* two */ 2]", "Comments are not allowed in JSON (Auto-fix removes them)", 4},
        {"{\"a\": 1}}", "Unexpected character", 8},
        {"'x'", "Single quotes are not allowed in JSON: texts and member names take double quotes", 0},
        {"[1] x", "Unexpected character", 4},
        {"1 2", "Unexpected character", 2},
        {"/* c */ 1", "Comments are not allowed in JSON (Auto-fix removes them)", 0},
        {"1 // c", "Comments are not allowed in JSON (Auto-fix removes them)", 2},
        {"[1,,2]", "Expected a value", 3},
        {"NaN", "Unexpected character", 0},
        {"-Infinity", "Invalid number", 1},
        {"+1", "Unexpected character", 0},
        {"01", "Invalid number", 1},
        {"[-01]", "Invalid number", 3},
        {"-", "Unexpected end of input", 1},
        {"-x", "Invalid number", 1},
        {"1.", "Unexpected end of input", 2},
        {"1.e3", "Invalid number", 2},
        {"1e+", "Unexpected end of input", 3},
        {"1ex", "Invalid number", 2},
        {"0x1", "Unexpected character", 1},
        {"1e400", "Number too large", 0},
        {"[-1.5e99999999999999999999]", "Number too large", 1},
        {"tru", "Unexpected end of input", 3},
        {"trUe", "Unexpected character", 2},
        {"nulll", "Unexpected character", 4},
        {"True", "Unexpected character", 0},
        // An unclosed string is told at its opening quotation mark.
        {R"("abc)", "Unterminated string", 0},
        {R"(["a\")", "Unterminated string", 1},
        {R"("\u12)", "Unterminated string", 0},
        {R"(["\uD83D)", "Unterminated string", 1},
        {"{\"a\": \"abc,\n \"b\": 1}", "Unterminated string", 6},
        {"[\"a\tb\n\"]", "Unterminated string", 1},
        {"[\"a\r\n\"]", "Unterminated string", 1},
        {"[\"a\x01", "Unterminated string", 1},
        {R"("a\x")", "Invalid escape", 3},
        {R"("\u12G4")", "Invalid escape", 5},
        {R"("\U0041")", "Invalid escape", 2},
        {"\"a\tb\"", "Control character in string", 2},
        {"[\"a\x01\\\"b\"]", "Control character in string", 3},
        {std::string("\"\0\"", 3), "Control character in string", 1},
        {R"("x\uD800")", "Unpaired surrogate in string", 2},
        {R"("\uDC00\uD800")", "Unpaired surrogate in string", 1},
        {R"("\uD800\u0041")", "Unpaired surrogate in string", 1},
        {R"("\uD800x")", "Unpaired surrogate in string", 1},
        {"[\"\xF0\x9F\x98\x80\", x]", "Unexpected character", 9}, // 😀 is four bytes
        {"\"\xC3\xA9\xFF\"", "Invalid UTF-8", 3},
        {"\"\xED\xA0\x80\"", "Invalid UTF-8", 1},
        {"\"\xC3", "Invalid UTF-8", 1},
        {"\xC3\xA9", "Unexpected character", 0},
        {"[\xC2\xA0 1]", "Unexpected character", 1}, // only ASCII white space between tokens
        {"\xEF\xBB\xBF{}", "Unexpected character", 0},
    };
    for (const auto &[text, message, offset] : cases) {
        const auto failure = failureOf(text);
        // Must stop here when the text was accepted, since the next lines dereference the result.
        ASSERT_TRUE(failure) << text;
        EXPECT_EQ(failure->message, message) << text;
        EXPECT_EQ(failure->offset, offset) << text;
    }
}

TEST(JsonReader, AcceptsAndWritesBack)
{
    // The right side shows what reading settles. A fraction or exponent makes a double, printed
    // with a decimal point, so 1E2 gives 100.0; -0 is an integer and loses its sign while -0.0
    // keeps it. A number too small becomes zero, unlike one too large, which is refused. A
    // repeated name keeps its first place and takes the last value, and names are compared after
    // their escapes are decoded.
    const struct {
        std::string text;
        std::string pretty;
    } cases[] = {
        {" \t\r\n42\n", "42"},
        {"-0", "0"},
        {"-0.0", "-0.0"},
        {"1E2", "100.0"},
        {"1e-400", "0.0"},
        {"-1e-400", "-0.0"},
        {"0.1e1", "1.0"},
        {"123.456e-2", "1.23456"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"-123456789012345678901234567890", "-123456789012345678901234567890"},
        {"[1.0, 2.50, 1e2, 7]", "[\n  1.0,\n  2.5,\n  100.0,\n  7\n]"},
        {R"("\u00e9\/\ud83d\ude00\"\\")", "\"\xC3\xA9/\xF0\x9F\x98\x80\\\"\\\\\""},
        {R"("\u0000\u001F\u007f")", "\"\\u0000\\u001f\x7f\""},
        {R"({"a":1,"b":2,"a":3})", "{\n  \"a\": 3,\n  \"b\": 2\n}"},
        {R"({"\u0061":1,"a":2})", "{\n  \"a\": 2\n}"},
        {"[{}, [], {\"\": []}]", "[\n  {},\n  [],\n  {\n    \"\": []\n  }\n]"},
    };
    for (const auto &[text, pretty] : cases) {
        EXPECT_FALSE(failureOf(text)) << text;
        EXPECT_EQ(prettyJson(parseJson(text)), pretty) << text;
    }
}

// Without fraction or exponent a number is an int64 if it fits and a BigInteger with its digits
// kept if not; the cases sit on both sides of each limit.
TEST(JsonReader, NumberKinds)
{
    EXPECT_EQ(parseJson("7"), JsonValue(7));
    // The digits without the sign are one more than the largest int64, so reading them as a
    // positive number and negating it would not do.
    EXPECT_EQ(parseJson("-9223372036854775808"), JsonValue(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(parseJson("1.0"), JsonValue(1.0));
    EXPECT_EQ(parseJson("1e2"), JsonValue(100.0));
    EXPECT_EQ(parseJson("9223372036854775808"), JsonValue(BigInteger{"9223372036854775808"}));
    EXPECT_EQ(parseJson("-9223372036854775809"), JsonValue(BigInteger{"-9223372036854775809"}));
    // The smallest positive double must not be mistaken for an underflow or become another kind.
    EXPECT_TRUE(parseJson("5e-324").isDouble());
}

TEST(JsonReader, NestingIsBoundedWithoutRecursion)
{
    // nested(3) is "[[[]]]".
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_FALSE(failureOf(nested(kMaxNestingDepth)));
    const JsonValue deepest = parseJson(nested(kMaxNestingDepth));
    // Printing, parsing and comparing must all cope with the deepest value allowed, not just the
    // first read.
    EXPECT_EQ(parseJson(prettyJson(deepest)), deepest);

    const auto tooDeep = failureOf(nested(kMaxNestingDepth + 1));
    ASSERT_TRUE(tooDeep);
    EXPECT_EQ(tooDeep->message, "Nesting too deep");
    // Openings up to index kMaxNestingDepth - 1 are allowed, so the first one too many sits at
    // index kMaxNestingDepth.
    EXPECT_EQ(tooDeep->offset, kMaxNestingDepth);

    // A hundred thousand openings, of either kind, end in the same message.
    EXPECT_EQ(failureOf(std::string(100000, '['))->offset, kMaxNestingDepth);
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    // Each opening {"a": takes five bytes, so the brace that goes too deep starts at five times
    // the limit. The depth is reported there, long before the missing end of the text could be.
    EXPECT_EQ(failureOf(objects)->offset, kMaxNestingDepth * 5);
}

} // namespace
} // namespace quorvel
