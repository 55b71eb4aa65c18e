#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text/text_position.h"
#include "core/text/text_utils.h"

namespace quorvel {
namespace {

TEST(TextUtils, TrimmedRemovesUnicodeWhiteSpaceAndByteOrderMark)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  a b  ", "a b"},
        {"\xEF\xBB\xBF{}", "{}"},                       // U+FEFF
        {"\xC2\xA0x\xC2\x85", "x"},                     // U+00A0, U+0085
        {"\xE3\x80\x80x\xE2\x80\xA8\xE2\x80\xAF", "x"}, // U+3000, U+2028, U+202F
        {"\xE1\x9A\x80\xE2\x80\x80x\xE2\x80\x8A", "x"}, // U+1680, U+2000, U+200A
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},             // U+200B is not white space
        {" \xFF ", "\xFF"},                             // a stray byte stops trimming
        {" \x80", "\x80"},
        {"x\xF0\x9F\x98\x80 ", "x\xF0\x9F\x98\x80"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(trimmed(text), expected) << text;
}

TEST(TextUtils, FirstInvalidUtf8FindsTheStartOfTheBadSequence)
{
    const std::string ascii(37, 'a');
    const struct {
        std::string text;
        std::optional<std::size_t> expected;
    } cases[] = {
        {"", std::nullopt},
        {"plain", std::nullopt},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", std::nullopt},
        {ascii + "\xFF", 37},
        {ascii + "\xC3\xA9" + ascii + "\x80", 76}, // stray continuation byte
        {"a\xC0\x80", 1},                          // overlong
        {"a\xC1\xBF", 1},
        {"a\xE0\x80\x80", 1},
        {"a\xF0\x80\x80\x80", 1},
        {"a\xED\xA0\x80", 1},     // surrogate
        {"a\xF4\x90\x80\x80", 1}, // beyond U+10FFFF
        {"a\xF5\x80\x80\x80", 1},
        {"ab\xE2\x82", 2}, // cut at the end
        {"ab\xE2\x82x", 2},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(firstInvalidUtf8(text), expected) << text;
}

TEST(TextUtils, Utf16PositionsCountAstralCharactersTwice)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
    EXPECT_EQ(utf16Length(text), 6u);
    EXPECT_EQ(utf16OffsetOfByte(text, 0), 0u);
    EXPECT_EQ(utf16OffsetOfByte(text, 3), 2u);
    EXPECT_EQ(utf16OffsetOfByte(text, 6), 3u);
    EXPECT_EQ(utf16OffsetOfByte(text, 10), 5u);
    EXPECT_EQ(utf16OffsetOfByte(text, text.size()), 6u);

    const struct {
        std::size_t units;
        std::size_t bytes;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 6}, {5, 10}, {6, 11}, {99, 11}};
    for (const auto &[units, bytes] : cases) {
        EXPECT_EQ(byteOffsetOfUtf16(text, units), bytes) << units;
        // A prefix never cuts the surrogate pair of 😀 in half.
        EXPECT_EQ(utf16Prefix(text, units), text.substr(0, bytes)) << units;
    }
}

TEST(TextUtils, TextPositionCountsLineFeedsAndColumnUnits)
{
    const std::string text = "ab\r\n\xF0\x9F\x98\x80\xC3\xA9x\n\ny"; // ab CR LF 😀 é x LF LF y
    const struct {
        std::size_t byte;
        TextPosition utf16;
        TextPosition codePoints;
    } cases[] = {
        {0, {1, 1}, {1, 1}},  {2, {1, 3}, {1, 3}},  // the carriage return ends line 1
        {3, {1, 4}, {1, 4}},                        // the line feed too
        {4, {2, 1}, {2, 1}},  {8, {2, 3}, {2, 2}},  // after 😀: two UTF-16 units, one code point
        {11, {2, 5}, {2, 4}}, {12, {3, 1}, {3, 1}}, // an empty line
        {13, {4, 1}, {4, 1}}, {14, {4, 2}, {4, 2}}, // the end of the text
        {99, {4, 2}, {4, 2}},
    };
    for (const auto &[byte, utf16, codePoints] : cases) {
        EXPECT_EQ(textPositionOfByte(text, byte), utf16) << byte;
        EXPECT_EQ(textPositionOfByte(text, byte, ColumnUnit::codePoint), codePoints) << byte;
    }
    EXPECT_EQ(codePointCount(text), 10u);
}

TEST(TextUtils, ToLowerUnicodeMapsEveryScript)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Hello WORLD 42", "hello world 42"},
        {"\xC3\x80\xC3\x89\xC3\x8E", "\xC3\xA0\xC3\xA9\xC3\xAE"}, // ÀÉÎ
        {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8"}, // ПРИ
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                 // ΣΑ
        {"\xC4\xB0", "i\xCC\x87"},                                // İ becomes i + U+0307
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                 // Deseret 𐐀
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"}, // no case
        {"a\xFF"
         "B",
         "a\xFF"
         "b"}, // stray byte kept
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(toLowerUnicode(text), expected) << text;
}

TEST(TextUtils, FoldForSearchDropsCaseAndAccents)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"K\xC3\xB6ln", "koln"},                                     // Köln
        {"K\xC3\x96LN", "koln"},                                     // KÖLN
        {"Ko\xCC\x88ln", "koln"},                                    // o and a combining diaeresis
        {"\xC4\xB0stanbul", "istanbul"},                             // İ
        {"S\xC3\xA3o Paulo", "sao paulo"},                           // São
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB1\xCE\xB4\xCE\xB1"}, // Ελλάδα
        {"\xED\x95\x9C", "\xED\x95\x9C"},                            // a Hangul syllable stays whole
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C"},      // its jamo compose into it
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},      // 東京
        {"\xC3\x9F", "\xC3\x9F"},                                    // ß has no accent to lose
        {"A\xFF" "\xC3\x89", "a\xFF" "e"},                          // a stray byte kept
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(foldForSearch(text), expected) << text;
}

} // namespace
} // namespace quorvel
