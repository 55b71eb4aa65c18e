/*
 * Checks the text the JSON writer gives for numbers, strings and whole values. numberText and
 * appendJsonString are tested alone first, then prettyJson and plainText on complete trees such as
 * the one from sample. The later tests compare prettyPrintJson, which starts from text, with
 * prettyJson on the parsed value, since both must give the same output. The last one uses very
 * long strings and very deep nesting to strain the output buffering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_validation.h"
#include "core/json/json_writer.h"

namespace quorvel {
namespace {

TEST(JsonWriter, NumberTextOfFloatingValues)
{
    // Doubles get the shortest digits that read back as the same value, and whole ones keep a ".0"
    // to stay apart from integers. Plain notation runs from 0.000001 up to below 1e21: 1e20 is
    // written out in full, while 1e21 becomes 1e+21 and 1e-7 keeps its exponent. 9007199254740993
    // is 2^53 + 1, which a double cannot hold, so its neighbour 9007199254740992 appears. Infinity
    // and NaN have a text here although JSON has none for them.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {1.0, "1.0"},
        {100.0, "100.0"},
        {2.5, "2.5"},
        {0.5, "0.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.000001, "0.000001"},
        {0.0000012, "0.0000012"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-7, "-1.5e-7"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {1e100, "1e+100"},
        {-2.5e-100, "-2.5e-100"},
        {1e-10, "1e-10"},
        {0.00012345, "0.00012345"},
        {12345.678, "12345.678"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {9007199254740993.0, "9007199254740992.0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(numberText(value), expected);
}

TEST(JsonWriter, NumberTextOfIntegers)
{
    EXPECT_EQ(numberText(std::int64_t{0}), "0");
    EXPECT_EQ(numberText(std::int64_t{-42}), "-42");
    // The smallest 64-bit integer has no positive counterpart, so negating it before printing
    // would overflow.
    EXPECT_EQ(numberText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(numberText(JsonValue(7)), "7");
    EXPECT_EQ(numberText(JsonValue(7.0)), "7.0");
    // This value exceeds the signed 64-bit range and must keep its digits exactly.
    EXPECT_EQ(numberText(JsonValue(BigInteger{"18446744073709551615"})), "18446744073709551615");
}

TEST(JsonWriter, StringEscapes)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", R"("")"},
        {"plain text that is long enough for the word loop", R"("plain text that is long enough for the word loop")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"a/b \xC3\xA9 \xF0\x9F\x98\x80", "\"a/b \xC3\xA9 \xF0\x9F\x98\x80\""},
        {"0123456789abcdef\x0b", R"("0123456789abcdef\u000b")"},
    };
    for (const auto &[text, expected] : cases) {
        std::string out;
        appendJsonString(out, text);
        EXPECT_EQ(out, expected);
    }
}

// Mixes the value kinds, empty containers, nesting and a big integer in a fixed member order,
// which the pretty and plain tests both rely on.
JsonValue sample()
{
    JsonObject inner;
    inner.set("b", JsonArray{true});
    JsonObject root;
    root.set("name", "x\ty");
    root.set("list", JsonArray{1, 2.5, nullptr, JsonArray{}, JsonObject{}});
    root.set("nested", JsonValue(std::move(inner)));
    root.set("big", BigInteger{"-123456789012345678901234567890"});
    return root;
}

TEST(JsonWriter, PrettyLayout)
{
    EXPECT_EQ(prettyJson(sample()), R"({
  "name": "x\ty",
  "list": [
    1,
    2.5,
    null,
    [],
    {}
  ],
  "nested": {
    "b": [
      true
    ]
  },
  "big": -123456789012345678901234567890
})");
    EXPECT_EQ(prettyJson(JsonValue(42)), "42");
    EXPECT_EQ(prettyJson(JsonValue("s")), R"("s")");
    // An empty container stays on one line, at the top level as well as inside sample.
    EXPECT_EQ(prettyJson(JsonArray{}), "[]");
}

TEST(JsonWriter, PrettyRefusesNonFiniteNumbers)
{
    // The infinity sits behind a valid element, so the refusal must also work in the middle of an
    // array.
    const JsonValue value = JsonArray{1, std::numeric_limits<double>::infinity()};
    EXPECT_THROW((void)prettyJson(value), FormatError);
    EXPECT_THROW((void)prettyJson(JsonValue(std::nan(""))), FormatError);
}

TEST(JsonWriter, PlainTextForm)
{
    JsonObject b;
    b.set("b", JsonArray{true});
    // Plain text puts no quotes around strings or keys and escapes nothing, so it cannot be read
    // back as JSON.
    EXPECT_EQ(plainText(JsonArray{1, "a", nullptr, JsonValue(std::move(b))}), "[1, a, null, {b: [true]}]");
    EXPECT_EQ(plainText(JsonValue("say \"hi\"")), "say \"hi\"");
    EXPECT_EQ(plainText(JsonValue(std::numeric_limits<double>::infinity())), "Infinity");
    EXPECT_EQ(plainText(sample()), "{name: x\ty, list: [1, 2.5, null, [], {}], nested: {b: [true]}, "
                                   "big: -123456789012345678901234567890}");
}

// Formatting a text copies the literals that already are their number text and converts the
// rest; either way it must write what writing the value gives.
TEST(JsonWriter, NumberLiteralsOfATextAreWrittenAsTheirValues)
{
    for (const std::string_view literal :
         {"0.1", "1.50", "-0.5", "10.25", "0.000001", "0.0000012", "0.0000001", "0.0001230", "123456789012345.6",
          "1234567890123456.7", "0.30000000000000004", "100000000000000000000.5", "1.0", "-0", "-0.0", "0",
          "1e5", "2.50E+3", "12345678901234567890123", "0.1e1", "8.54042036657843e-8", "8.540420366578431e-8",
          "1e+21", "1e21", "1E+21", "1e+021", "1.0e+25", "1.50e-7", "1.5e-7", "1e-6", "1e-7", "1e+20", "-2.5e+300",
          "9.99999999999999e+307", "1.7976931348623157e+308", "1e-307", "1e-308", "2.5e-320", "1e-400", "0e+30",
          "12.5e+30", "1.2345678901234567e+30",
          // Sixteen digits: the shortest text, one that reads back as the same double but is not
          // the nearest to it, and one with a shorter text.
          "0.07241288386808664", "9088.184001853248", "9088.184001853247", "0.008788666603380415",
          "833.4771199961471", "-714.1294836112026", "1234567890.123457", "0.000001234567890123457"}) {
        // Each literal goes through both routes inside an array. "0.1" is already its own number
        // text, whereas "1.50" must come out as 1.5, "1e21" as 1e+21 and "0.0000001" as 1e-7.
        const std::string text = "[" + std::string(literal) + "]";
        EXPECT_EQ(prettyPrintJson(text), prettyJson(parseJson(text))) << literal;
    }
}

// The pretty printer gathers small pieces in a block of its own: pieces longer than it, and
// line breaks deeper than it, must come out whole and in place.
TEST(JsonWriter, PiecesLongerThanTheWritersBlockKeepTheLayout)
{
    const std::string plain(100000, 'a');
    // The backslash and n are two characters of JSON text, so this string has an escape between
    // two long plain runs.
    const std::string escaped = std::string(50000, 'b') + "\\n" + std::string(50000, 'c');
    // The long plain string serves as both key and array element, so both positions are covered.
    const std::string text = "{\"" + plain + "\": [\"" + plain + "\", \"" + escaped + "\", 1]}";
    const std::string expected =
        "{\n  \"" + plain + "\": [\n    \"" + plain + "\",\n    \"" + escaped + "\",\n    1\n  ]\n}";
    EXPECT_EQ(prettyPrintJson(text), expected);
    EXPECT_EQ(prettyJson(parseJson(text)), expected);

    // 5000 levels at eight spaces each: the innermost line break is 40 000 bytes long.
    constexpr int kDepth = 5000;
    // Built from the inside out: one array here and 4999 wrapped around it make kDepth levels in
    // all.
    JsonValue deep = JsonArray{JsonValue(1)};
    for (int level = 1; level < kDepth; ++level) {
        JsonArray outer;
        outer.push_back(std::move(deep));
        deep = JsonValue(std::move(outer));
    }
    // The expected text is put together without the writer: opening brackets indented by 8 spaces
    // per level, the number at 8 * 5000 spaces, then the closing brackets from the deepest level
    // outwards. Level 0 opens without a line break because nothing precedes it.
    std::string nested;
    for (int level = 0; level < kDepth; ++level)
        nested += (level ? "\n" + std::string(8 * level, ' ') : "") + "[";
    nested += "\n" + std::string(8 * kDepth, ' ') + "1";
    for (int level = kDepth - 1; level >= 0; --level)
        nested += "\n" + std::string(8 * level, ' ') + "]";
    JsonWriteOptions options;
    options.indentWidth = 8;
    EXPECT_EQ(prettyJson(deep, options), nested);
}

} // namespace
} // namespace quorvel
