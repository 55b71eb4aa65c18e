/*
 * Measures white space and string literals straight on UTF-8 bytes, without decoding them. The
 * lengths and positions it returns never split a white-space character, and a literal that does
 * not close runs to the end of the text.
 */
#include "core/autofix/text_scan.h"

namespace quorvel::autofix {

std::size_t whiteSpaceLength(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    const auto byte = [&](std::size_t i) {
        // Past the end this gives 0, which matches no byte tested below, so a character cut off by
        // the end of the text is not white space.
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
    };
    const unsigned char c = byte(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return 1;
    if (c == 0xC2)
        return byte(1) == 0xA0 ? 2 : 0; // U+00A0
    if (c == 0xE1)
        return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0; // U+1680
    if (c == 0xE2) {
        const unsigned char b1 = byte(1);
        const unsigned char b2 = byte(2);
        // The third bytes 80 to 8A are U+2000 to U+200A; A8, A9 and AF are U+2028, U+2029 and
        // U+202F.
        if (b1 == 0x80)
            return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
        return b1 == 0x81 && b2 == 0x9F ? 3 : 0; // U+205F
    }
    if (c == 0xE3)
        return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0; // U+3000
    if (c == 0xEF)
        return byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0; // U+FEFF
    return 0;
}

std::size_t skipWhiteSpace(std::string_view text, std::size_t pos)
{
    while (const std::size_t length = whiteSpaceLength(text, pos))
        pos += length;
    return pos;
}

std::size_t quotedStringEnd(std::string_view text, std::size_t start)
{
    static constexpr ByteSet kDoubleQuoted("\"\\");
    static constexpr ByteSet kSingleQuoted("'\\");
    const char quote = text[start];
    const ByteSet &stops = quote == '"' ? kDoubleQuoted : kSingleQuoted;
    std::size_t i = start + 1;
    while ((i = stops.find(text, i)) < text.size()) {
        if (text[i] == quote)
            return i + 1;
        // After a backslash that ends the text this is one past the end; find then returns it
        // unchanged and the loop stops.
        i += 2; // a backslash and the character it escapes
    }
    return text.size();
}

std::size_t copyQuotedString(std::string &out, std::string_view text, std::size_t start)
{
    const std::size_t end = quotedStringEnd(text, start);
    out.append(text.substr(start, end - start));
    return end;
}

} // namespace quorvel::autofix
