#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/format_error.h"
#include "core/json/json_pretty_stream.h"
#include "core/json/json_reader.h"
#include "core/json/json_stream.h"
#include "core/text/text_position.h"
#include "core/json/json_validation.h"
#include "core/text/text_utils.h"

namespace quorvel {
namespace {

// A reader that hands `text` over at most `piece` bytes at a time.
ReadInput readInPieces(const std::string &text, std::size_t piece)
{
    return [&text, piece, at = std::size_t{0}](char *buffer, std::size_t capacity) mutable {
        const std::size_t count = std::min({piece, capacity, text.size() - at});
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return count;
    };
}

std::string streamedPretty(const std::string &text, std::size_t piece, const JsonWriteOptions &options = {})
{
    StreamedText streamed(readInPieces(text, piece));
    std::string out;
    writePrettyJson(streamed, [&out](std::string_view part) { out += part; }, options);
    return out;
}

// Pieces of every small size cut strings, escapes, surrogate pairs, UTF-8 sequences, numbers and
// literals anywhere: the streamed text must read exactly as the whole one.
TEST(JsonStream, PiecesCutAnywhereReadAsTheWholeText)
{
    const std::string documents[] = {
        R"( {"name":"Zoë \"q\" \u00e9\ud83d\ude00 😀","n":[-0.0,1e-7,123456789012345678901,2.50E+3,true,false,null],)"
        R"("e":{},"a":[[],[{}]],"k\u0041":"\\\/\b\f\n\r\t"} )",
        "\"\xE6\xB1\x89\xE5\xAD\x97\"",
        "  -12.5e3\n",
    };
    JsonWriteOptions compact;
    compact.compact = true;
    for (const std::string &text : documents) {
        for (std::size_t piece = 1; piece <= 9; ++piece) {
            EXPECT_EQ(streamedPretty(text, piece), prettyPrintJson(text)) << text << " in pieces of " << piece;
            EXPECT_EQ(streamedPretty(text, piece, compact), formatJsonText(text, compact)) << piece;
        }
    }
}

TEST(JsonStream, FaultsAreFoundWhereTheWholeTextHasThem)
{
    const std::string faults[] = {"[1,2", "{\"a\" 1}", "[\"abc", "[tru]", "[1.]", "[\"\\ud800\"]", "[\"\xC3\"]", "[1] x", ""};
    for (const std::string &text : faults) {
        std::optional<std::size_t> expected;
        try {
            checkJsonSyntax(text);
            ADD_FAILURE() << text;
        } catch (const JsonSyntaxError &error) {
            expected = error.offset();
        }
        for (std::size_t piece = 1; piece <= 3; ++piece) {
            StreamedText streamed(readInPieces(text, piece));
            try {
                checkJsonSyntax(streamed);
                ADD_FAILURE() << text;
            } catch (const JsonSyntaxError &error) {
                EXPECT_EQ(error.offset(), expected) << text;
            }
        }
    }
}

// Past a few megabytes the pages behind the reader go back; positions still count every line
// and UTF-16 unit before them.
TEST(JsonStream, PositionsAfterReleasedPages)
{
    std::string text = "[\n";
    while (text.size() < (std::size_t{12} << 20))
        text += "  \"\xC3\xA9\xF0\x9F\x98\x80 line\",\n";
    text += "  \"é\" x]";
    StreamedText streamed(readInPieces(text, 1 << 16));
    try {
        checkJsonSyntax(streamed);
        FAIL();
    } catch (const JsonSyntaxError &error) {
        EXPECT_GT(streamed.released(), std::size_t{4} << 20);
        const std::size_t byte = *error.offset();
        EXPECT_EQ(byte, text.size() - 2);
        EXPECT_EQ(streamed.positionOf(byte), textPositionOfByte(text, byte));
    }
}

TEST(JsonStream, ARepeatedKeyStopsTheWriting)
{
    const std::string text = R"([{"a":1,"b":{"a":2}},{"x":1,"y":2,"x":3}])";
    StreamedText streamed(readInPieces(text, 4));
    try {
        streamedPretty(text, 4);
        FAIL();
    } catch (const RepeatedKeyInStream &error) {
        EXPECT_EQ(error.byteOffset(), text.find("\"x\":3"));
    }
    // Many keys (the hash set of a large object), one repeated at the end.
    std::string many = "{";
    for (int i = 0; i < 100; ++i)
        many += "\"k" + std::to_string(i) + "\":{\"k1\":1},";
    EXPECT_NO_THROW(streamedPretty(many + "\"last\":0}", 100));
    EXPECT_THROW(streamedPretty(many + "\"k50\":0}", 100), RepeatedKeyInStream);
}

} // namespace
} // namespace quorvel
