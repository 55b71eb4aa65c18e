#pragma once
// Code point helpers shared by the format writers and readers. Input is assumed to be valid
// UTF-8 (every reader checks first); a stray byte is taken as one code point of its own value.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::formats {

// Decodes the code point starting at `pos` and advances `pos` past it.
[[nodiscard]] inline char32_t nextCodePoint(std::string_view text, std::size_t &pos)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    char32_t cp = byte;
    if (byte >= 0xF0) {
        length = 4;
        cp = byte & 0x07;
    } else if (byte >= 0xE0) {
        length = 3;
        cp = byte & 0x0F;
    } else if (byte >= 0xC0) {
        length = 2;
        cp = byte & 0x1F;
    }
    if (length == 1 || pos + length > text.size()) {
        ++pos;
        return byte;
    }
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return cp;
}

inline void appendCodePoint(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode White_Space plus U+FEFF: the program's notion of white space when it trims.
[[nodiscard]] constexpr bool isWhiteSpace(char32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680
           || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F
           || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// Appends `value` as `digits` upper-case hexadecimal digits (at least; more when it needs them).
inline void appendHex(std::string &out, unsigned long value, int digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buffer[16];
    int count = 0;
    do {
        buffer[count++] = kHex[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < digits);
    while (count > 0)
        out += buffer[--count];
}

} // namespace quorvel::formats
